#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace formivex::cli {

/// What follows an option's name on the command line.
enum class OptionValue {
  None,       ///< a switch ("--stats"); a "=TEXT" written after it is ignored
  One,        ///< "--name TEXT" or "--name=TEXT"; the next argument is taken whatever it is
  OneOrMore,  ///< "--name=TEXT", or the next arguments up to one that starts with "--"
};

/// One name a mode accepts. `id` is the mode's own number for the option; several names (an
/// alias such as "-h") may share one.
struct OptionDeclaration {
  int id = 0;
  std::string_view name;
  OptionValue value = OptionValue::None;
};

/// One option or operand as given, in command-line order.
struct GivenOption {
  int id = 0;                       ///< ArgumentParser::kOperand for an operand
  std::string name;                 ///< the declared name, "=TEXT" taken off; an operand's text
  std::vector<std::string> values;  ///< none for a switch; one or more otherwise
  /// The first value; empty for a switch.
  const std::string& value() const;
};

struct ParsedArguments {
  /// Every option given, repeats included, up to the first unknown option or missing value.
  std::vector<GivenOption> options;
  std::string error;  ///< the message for that argument; empty when every argument was read
};

/// The one walk over argv of every mode of formivex-cli: "--name TEXT" and "--name=TEXT"
/// alike (only an argument starting with "--" is split at its first "="), the values each
/// option takes, and the messages for a missing value ("--name needs a value") and for an
/// unknown option (the mode's own text). Each option may be repeated; the mode reads the
/// options in order, so a later value replaces an earlier one or adds to a list as it decides.
/// "--" is an unknown option like any other.
class ArgumentParser {
 public:
  static constexpr int kOperand = -1;
  /// The message for an argument that is no declared option: from the argument as written and
  /// its name without "=TEXT".
  using UnknownOptionText =
      std::function<std::string(const std::string& argument, const std::string& name)>;

  /// With `takesOperands`, an argument that does not start with "-", or is "-" alone, is an
  /// operand; without, it is an unknown option.
  ArgumentParser(std::vector<OptionDeclaration> options, UnknownOptionText unknownOption,
                 bool takesOperands = false);

  /// Reads the arguments after the program's (or the command's) name. Never throws on any
  /// argument; stops at the first one that cannot be read.
  ParsedArguments Parse(const std::vector<std::string>& arguments) const;

 private:
  std::vector<OptionDeclaration> options_;
  UnknownOptionText unknownOption_;
  bool takesOperands_;
};

}  // namespace formivex::cli
