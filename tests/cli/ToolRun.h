#pragma once
// The real formivex-cli run as a shell runs it, with files in a temporary folder of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace formivex::test {

/// The whole of the file at `path`, empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Outcome {
  int status;  ///< exit status, or -1 when killed by a signal
  std::string out;
  std::string err;
};

class ToolRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("formivex-tool-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string File(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // `before` (a shell pipeline's start, or nothing) | formivex-cli `arguments`; standard output
  // to `output` (a path) when given, else captured.
  Outcome Tool(const std::string& before, const std::string& arguments,
               const std::string& output = {}) const {
    const std::string out = (dir_ / "out").string(), err = (dir_ / "err").string();
    const std::string command = "(" + before + " '" FORMIVEX_CLI "' " + arguments + " >'" +
                                (output.empty() ? out : output) + "' 2>'" + err + "')";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileText(out), FileText(err)};
  }

  std::filesystem::path dir_;
};

}  // namespace formivex::test
