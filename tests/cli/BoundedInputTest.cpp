// What find reads from --peaks and --spectrum, through the real tool: a line or a whole input
// beyond its bound, a device or an endless stream, ends with a message; a message quotes at
// most 80 characters of a field and never passes a control byte to the terminal.
#include "tests/cli/ToolRun.h"

namespace formivex::test {
namespace {

using BoundedInputTest = ToolRun;

TEST_F(BoundedInputTest, AnOverlongLineADeviceOrAnEndlessStreamEndsWithAMessage) {
  const std::string longLine = File("long.txt", std::string(1100000, '1') + "\n");
  const struct {
    const char* name;
    std::string before;
    std::string arguments;
    const char* message;
  } cases[] = {
      {"peaks, one long line", "", "--peaks '" + longLine + "'",
       "long.txt: line 1 is longer than 1 MiB"},
      {"spectrum, one long line", "", "--spectrum '" + longLine + "'",
       "long.txt: line 1 is longer than 1 MiB"},
      {"peaks, /dev/zero", "", "--peaks /dev/zero", "/dev/zero: line 1 is longer than 1 MiB"},
      {"spectrum, /dev/zero", "", "--spectrum /dev/zero", "/dev/zero: line 1 is longer than 1 MiB"},
      {"peaks, endless standard input", "yes 195.0879 |", "--peaks -",
       "standard input: longer than 256 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Tool(c.before, "find " + c.arguments);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(BoundedInputTest, MessagesQuoteAShortFieldWithControlBytesEscaped) {
  const std::string wide(200, '7');
  const struct {
    const char* name;
    std::string option;
    std::string text;
    std::string quoted;
  } cases[] = {
      {"peak list m/z", "--peaks", "195.0879\n\x1b[31m12\x07x\n", "\"\\x1b[31m12\\x07x\""},
      {"peak list header", "--peaks", std::string("\x1b[2Jtitle\x07\0z\n", 13),
       "\"\\x1b[2Jtitle\\x07\\x00z\""},
      {"peak list, long field", "--peaks", "195.0879\n" + wide + "x\n",
       "\"" + std::string(80, '7') + "...\""},
      {"spectrum m/z", "--spectrum", "195.0877 100\n\x1b[31mab\x07 5\n", "\"\\x1b[31mab\\x07\""},
      {"spectrum, long field", "--spectrum", "195.0877 100\n196.0911 " + wide + "x\n",
       "\"" + std::string(80, '7') + "...\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Tool(
        "", "find " + c.option + " '" + File("input.txt", c.text) + "' --elements 'C0-20 H0-40'");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.quoted), std::string::npos) << r.err;
    for (const char control : {'\x1b', '\x07', '\0'})
      EXPECT_EQ(r.err.find(control), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace formivex::test
