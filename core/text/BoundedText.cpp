/*
 * Opens text files and reads streams under size limits, so that an oversized input ends in a
 * message instead of filling memory. OpenTextFile can check only a regular file's size beforehand;
 * ReadBoundedText counts bytes as they arrive, which also covers pipes and devices.
 */
#include "text/BoundedText.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace formivex {

// 1048576 gives "1 MiB", while 1572864 is no whole number of MiB and gives "1572864 bytes".
std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

OpenedFile OpenTextFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
  OpenedFile opened;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    opened.fault = OpenFault::Folder;
    return opened;
  }
  if (std::filesystem::is_regular_file(path, ec)) {
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // A file of exactly maxBytes passes; if its size cannot be read, the decision is left to the
    // open below.
    if (!ec && size > maxBytes) {
      opened.fault = OpenFault::TooLarge;
      return opened;
    }
  }
  // Cleared first so that a value left by an earlier call is not reported as the reason for this
  // failure.
  errno = 0;
  opened.stream.open(path, std::ios::binary);
  if (!opened.stream) {
    opened.fault = OpenFault::System;
    opened.reason = std::error_code(errno, std::generic_category()).message();
  }
  return opened;
}

BoundedText ReadBoundedText(std::istream& in, std::size_t maxLine, std::size_t maxTotal) {
  BoundedText read;
  std::streambuf* source = in.rdbuf();
  if (!source) {
    read.failed = true;
    return read;
  }
  constexpr std::size_t kChunk = std::size_t{64} << 10;
  char chunk[kChunk];
  std::size_t line = 1;
  std::size_t lineLength = 0;  ///< bytes of the current line so far
  for (;;) {
    std::streamsize got = 0;
    try {
      got = source->sgetn(chunk, static_cast<std::streamsize>(kChunk));
    } catch (...) {
      read.failed = true;
      break;
    }
    if (got <= 0) break;
    const auto size = static_cast<std::size_t>(got);
    for (const char* at = chunk; at < chunk + size;) {
      const auto* newline = static_cast<const char*>(std::memchr(at, '\n', chunk + size - at));
      const std::size_t run = static_cast<std::size_t>((newline ? newline : chunk + size) - at);
      // The count carries over from chunk to chunk: a line of 100000 bytes at the start adds
      // 65536, then 34464. It is reset only at a newline.
      lineLength += run;
      if (lineLength > maxLine) {
        read.text.clear();
        read.text.shrink_to_fit();
        read.error = "line " + std::to_string(line) + " is longer than " + SizeText(maxLine) +
                     " (a binary file or a device?)";
        return read;
      }
      if (!newline) break;
      ++line;
      lineLength = 0;
      at = newline + 1;
    }
    // Checked before appending, so the text never grows past maxTotal; reaching it exactly is
    // allowed.
    if (read.text.size() + size > maxTotal) {
      read.text.clear();
      read.text.shrink_to_fit();
      read.error = "longer than " + SizeText(maxTotal) + " (an endless stream or a device?)";
      return read;
    }
    read.text.append(chunk, size);
  }
  if (in.bad()) read.failed = true;
  return read;
}

}  // namespace formivex
