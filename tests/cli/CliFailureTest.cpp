// Failures the shell sees from the real tool: a full standard output and too little memory for
// --sort each give a clear message and exit status 1, never a silent 0 or an abort.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status;  ///< exit status, or -1 when killed by a signal
  std::string err;
};

// Runs `formivex-cli <arguments> <redirection>` under /bin/sh, after `limits` (shell commands).
Outcome Tool(const std::string& limits, const std::string& arguments,
             const std::string& redirection) {
  const auto err = std::filesystem::temp_directory_path() /
                   ("formivex-failure-test-" + std::to_string(::getpid()) + ".err");
  std::string command = "(";
  command += limits;
  command += " '" FORMIVEX_CLI "' ";
  command += arguments;
  command += " ";
  command += redirection;
  command += " 2>'" + err.string() + "')";
  const int raw = std::system(command.c_str());
  std::ifstream file(err);
  std::ostringstream text;
  text << file.rdbuf();
  std::filesystem::remove(err);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

TEST(CliFailure, AFullStandardOutputIsAMessageAndStatusOne) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* format : {"csv", "json", "report", "csv --sort mass:asc"}) {
    SCOPED_TRACE(format);
    const Outcome r =
        Tool("", std::string("--mass 138.0552 --tolerance 1e6 --format ") + format, ">/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("formivex-cli: cannot write to standard output: No space left on device"),
              std::string::npos)
        << r.err;
  }
}

TEST(CliFailure, SortRunningOutOfMemoryIsAMessageAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
  // A huge answer that --sort must hold whole, in 400 MB of address space.
  const Outcome r = Tool("ulimit -v 400000;",
                         "--mass 3000 --tolerance 1e6 --max C=100000 --max H=200000 "
                         "--max N=50000 --max O=50000 --sort mass:asc --format json",
                         ">/dev/null");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("formivex-cli: not enough memory to hold all the rows"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
#endif
}

}  // namespace
