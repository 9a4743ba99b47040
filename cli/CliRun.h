#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace formivex::cli {

/// Runs formivex-cli with `arguments` (without the program name), writing results to `out` and
/// warnings and errors to `err`. `executableDir` is where the catalogue is looked for after the
/// current directory. Returns the exit status: 0, or 2 for a command-line error, an unknown
/// element symbol or a catalogue that cannot be read.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const std::filesystem::path& executableDir = {});

}  // namespace formivex::cli
