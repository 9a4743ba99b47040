#include <gtest/gtest.h>

#include "cli/ArgumentParser.h"

namespace formivex::cli {
namespace {

enum TestOption { kSwitch, kName, kMz };

const ArgumentParser& Parser(bool takesOperands) {
  using enum OptionValue;
  const std::vector<OptionDeclaration> options = {
      {kSwitch, "--stats"}, {kSwitch, "-s"}, {kName, "--name", One}, {kMz, "--mz", OneOrMore}};
  const auto unknown = [](const std::string& argument, const std::string& name) {
    return "unknown [" + argument + "] [" + name + "]";
  };
  static const ArgumentParser withOperands(options, unknown, true);
  static const ArgumentParser withoutOperands(options, unknown, false);
  return takesOperands ? withOperands : withoutOperands;
}

// The options read, in order, as "S:--stats N:--name=x M:--mz=1|2 O:C6" (O: an operand).
std::string Shown(const ParsedArguments& parsed) {
  std::string shown;
  for (const GivenOption& option : parsed.options) {
    if (!shown.empty()) shown += ' ';
    if (option.id == ArgumentParser::kOperand) {
      shown += "O:" + option.value();
      continue;
    }
    shown += "SNM"[option.id];
    shown += ':' + option.name;
    for (std::size_t i = 0; i < option.values.size(); ++i)
      shown += (i == 0 ? "=" : "|") + option.values[i];
  }
  return shown;
}

TEST(ArgumentParser, ReadsEachFormOfAnOptionAndStopsAtTheFirstFault) {
  struct Case {
    std::vector<std::string> arguments;
    bool takesOperands;
    std::string options;
    std::string error;
  };
  const Case cases[] = {
      {{}, false, "", ""},
      // A value after the name or after "=", split at the first "=" only.
      {{"--name", "x"}, false, "N:--name=x", ""},
      {{"--name=a=b"}, false, "N:--name=a=b", ""},
      {{"--name="}, false, "N:--name=", ""},
      // The next argument is the value whatever it looks like.
      {{"--name", "--stats"}, false, "N:--name=--stats", ""},
      {{"--name"}, false, "", "--name needs a value"},
      // A switch ignores a "=TEXT"; an alias keeps its own name; only "--" arguments are split.
      {{"--stats=no", "-s"}, false, "S:--stats S:-s", ""},
      {{"-s=1"}, false, "", "unknown [-s=1] [-s=1]"},
      // Several values up to the next "--" argument; negative numbers are values.
      {{"--mz", "1", "-2", "-s", "--stats"}, false, "M:--mz=1|-2|-s S:--stats", ""},
      {{"--mz=1", "2"}, true, "M:--mz=1 O:2", ""},
      {{"--mz=1", "2"}, false, "M:--mz=1", "unknown [2] [2]"},
      {{"--mz", "--stats"}, false, "", "--mz needs a value"},
      {{"--mz"}, false, "", "--mz needs a value"},
      // Repeats are all kept, in order.
      {{"--name", "a", "--stats", "--name=b", "--stats"},
       false,
       "N:--name=a S:--stats N:--name=b S:--stats",
       ""},
      // The unknown option's text gets the argument and its name; nothing after it is read.
      {{"--stats", "--bogus=1", "--name"}, false, "S:--stats", "unknown [--bogus=1] [--bogus]"},
      {{"--na", "x"}, false, "", "unknown [--na] [--na]"},
      {{"--"}, false, "", "unknown [--] [--]"},
      {{"--", "C6"}, true, "", "unknown [--] [--]"},
      // Operands: not starting with "-", or "-" alone.
      {{"C6", "-", "--stats", "H2O"}, true, "O:C6 O:- S:--stats O:H2O", ""},
      {{"-x"}, true, "", "unknown [-x] [-x]"},
      {{"C6"}, false, "", "unknown [C6] [C6]"},
  };
  for (const Case& c : cases) {
    const ParsedArguments parsed = Parser(c.takesOperands).Parse(c.arguments);
    std::string arguments;
    for (const std::string& argument : c.arguments) arguments += " [" + argument + "]";
    EXPECT_EQ(Shown(parsed), c.options) << arguments;
    EXPECT_EQ(parsed.error, c.error) << arguments;
  }
}

}  // namespace
}  // namespace formivex::cli
