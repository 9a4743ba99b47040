// Failures of the real tool name the system's reason: a full disk, the file size limit
// (ulimit -f, whose signal would otherwise end the tool unsaid), a folder given as catalogue.
#include "tests/cli/ToolRun.h"

namespace formivex::test {
namespace {

using SystemReasonTest = ToolRun;

TEST_F(SystemReasonTest, AFailedWriteOrReadSaysWhy) {
  const std::string big = File("big.txt", "");
  const std::string folder = "'" + std::filesystem::path(big).parent_path().string() + "'";
  const struct {
    const char* name;
    std::string before;
    std::string arguments;
    std::string output;  ///< standard output, when not captured
    const char* message;
    int status = 1;  ///< the calculator's catalogue runs give 2, as for any bad input
  } cases[] = {
      {"find, full disk", "", "find --mz 195.0879", "/dev/full",
       "formivex-cli find: cannot write the results: No space left on device"},
      {"isotopes, full disk", "", "isotopes C8H10N4O2", "/dev/full",
       "formivex-cli isotopes: cannot write the pattern: No space left on device"},
      {"find, file size limit", "ulimit -f 1;",
       "find --mz 500 --elements 'C0-60 H0-120 N0-10 O0-20 S0-4'", big,
       "formivex-cli find: cannot write the results: File too large"},
      {"calculator, file size limit", "ulimit -f 1;", "--mass 500 --tolerance 1e6", big,
       "formivex-cli: cannot write to standard output: File too large"},
      {"find, folder as catalogue", "", "find --mz 195.0879 --catalogue " + folder, "",
       ": it is a folder"},
      {"isotopes, folder as catalogue", "", "isotopes H2O --catalogue " + folder, "",
       ": it is a folder"},
      {"elements, folder as catalogue", "", "--list-elements --catalogue " + folder, "",
       ": it is a folder", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.output == "/dev/full" && !std::filesystem::exists("/dev/full")) continue;
    const Outcome r = Tool(c.before, c.arguments, c.output);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace formivex::test
