#pragma once

#include <filesystem>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace formivex::cli {

/// Where `formivex-cli find` reads and writes.
struct FindStreams {
  std::istream& in;            ///< the peak list for --peaks -, the spectra for --input -
  std::ostream& out;           ///< the candidates
  std::ostream& err;           ///< messages and progress
  bool errIsTerminal = false;  ///< progress of long batches only on a terminal
};

/// Runs `formivex-cli find` with the arguments after "find". Writes nothing to `out` unless
/// every input was read. Returns 0; 2 for bad input (one line on `err`: the command line, an
/// adduct, element ranges, a number, a peak-list line with its file and line); 1 when a file
/// cannot be read or the output cannot be written. With --input, spectra are read and written
/// as a stream: an unusable spectrum is skipped with a message "FILE: line N: FIELD: ..." and
/// the run returns 3 when some were skipped and others written (2 when none was written).
/// Never throws.
int RunFind(const std::vector<std::string>& arguments, FindStreams streams,
            const std::filesystem::path& executableDir = {});

}  // namespace formivex::cli
