#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>

namespace formivex {

/// Longest line a peak list or spectrum may hold: 1 MiB.
inline constexpr std::size_t kMaxTextLine = std::size_t{1} << 20;
/// Most bytes any text input may hold, file or stream, peak list or spectrum file: 256 MiB
/// (a day's run of a high-resolution instrument exported as MGF is well below it). The one
/// size limit of the program's inputs: OpenTextFile refuses a larger file, ReadBoundedText stops
/// a longer stream.
inline constexpr std::size_t kMaxTextBytes = std::size_t{256} << 20;

/// A size as a message names it: "1 MiB" for whole MiB, else "N bytes".
std::string SizeText(std::size_t bytes);

/// Why OpenTextFile did not open a file.
enum class OpenFault {
  None,
  Folder,    ///< the path names a folder
  TooLarge,  ///< a regular file of more than the bytes allowed
  System,    ///< the system refused: `reason` says why
};

/// A file opened for reading, or why not.
struct OpenedFile {
  std::ifstream stream;  ///< open in binary mode when fault is None
  OpenFault fault = OpenFault::None;
  std::string reason;  ///< with OpenFault::System the system's own words ("Permission denied")
};

/// Opens `path` for reading (binary). A folder, a regular file larger than `maxBytes` and a
/// file the system will not open are refused; a device or pipe is opened, and ReadBoundedText
/// bounds what is read from it. A reader that streams what it reads (an LC-MS run) gives no
/// limit. Each front end words the fault itself. Never throws.
OpenedFile OpenTextFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxTextBytes);

/// What ReadBoundedText read.
struct BoundedText {
  std::string text;     ///< the whole text, when it was read within the bounds
  std::string error;    ///< empty, or why the text was refused ("line 1 is longer than 1 MiB")
  bool failed = false;  ///< the stream itself failed (a read error): `error` is empty then
};

/// Reads `in` to its end, stopping as soon as a line (bytes up to '\n') is longer than
/// `maxLine` bytes or the whole longer than `maxTotal`: a device such as /dev/zero or an
/// endless pipe ends with a message instead of taking all memory. Holds at most about
/// `maxTotal` + 64 KiB.
BoundedText ReadBoundedText(std::istream& in, std::size_t maxLine = kMaxTextLine,
                            std::size_t maxTotal = kMaxTextBytes);

}  // namespace formivex
