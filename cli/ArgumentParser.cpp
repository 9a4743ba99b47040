#include "cli/ArgumentParser.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace formivex::cli {

const std::string& GivenOption::value() const {
  static const std::string kNone;
  return values.empty() ? kNone : values.front();
}

ArgumentParser::ArgumentParser(std::vector<OptionDeclaration> options,
                               UnknownOptionText unknownOption, bool takesOperands)
    : options_(std::move(options)),
      unknownOption_(std::move(unknownOption)),
      takesOperands_(takesOperands) {}

ParsedArguments ArgumentParser::Parse(const std::vector<std::string>& arguments) const {
  ParsedArguments parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (takesOperands_ && (!argument.starts_with("-") || argument == "-")) {
      parsed.options.push_back({kOperand, argument, {argument}});
      continue;
    }
    std::string name = argument;
    std::optional<std::string> inlineValue;
    if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name.resize(equals);
    }
    const auto declared = std::find_if(options_.begin(), options_.end(),
                                       [&](const OptionDeclaration& o) { return o.name == name; });
    if (declared == options_.end()) {
      parsed.error = unknownOption_(argument, name);
      break;
    }
    GivenOption given{declared->id, std::move(name), {}};
    if (declared->value == OptionValue::One) {
      if (inlineValue)
        given.values.push_back(std::move(*inlineValue));
      else if (i + 1 < arguments.size())
        given.values.push_back(arguments[++i]);
    } else if (declared->value == OptionValue::OneOrMore) {
      if (inlineValue) {
        given.values.push_back(std::move(*inlineValue));
      } else {
        while (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--"))
          given.values.push_back(arguments[++i]);
      }
    }
    if (declared->value != OptionValue::None && given.values.empty()) {
      parsed.error = given.name + " needs a value";
      break;
    }
    parsed.options.push_back(std::move(given));
  }
  return parsed;
}

}  // namespace formivex::cli
