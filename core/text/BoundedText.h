#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace formivex {

/// Longest line a peak list or spectrum may hold: 1 MiB.
inline constexpr std::size_t kMaxTextLine = std::size_t{1} << 20;
/// Most bytes a peak list or spectrum may hold: 256 MiB.
inline constexpr std::size_t kMaxTextBytes = std::size_t{256} << 20;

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
