#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace formivex::cli {

/// Runs formivex-cli with `arguments` (without the program name), writing results to `out` and
/// warnings and errors to `err`. Returns the exit status: 0, or 2 for a command-line error.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace formivex::cli
