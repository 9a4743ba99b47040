#pragma once

#include <array>
#include <cstddef>
#include <istream>
#include <string>

namespace formivex {

/// Lines of a text stream, one at a time, with bounded memory: a chunk buffer and at most one
/// line of kMaxLineBytes. A UTF-8 byte order mark and the CR of CR LF are removed. Never throws.
class LineSource {
 public:
  /// Longest line kept, in bytes (without its line end); a longer line is cut to nothing.
  static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

  explicit LineSource(std::istream& in);

  /// Reads the next line into `line` and returns true, or returns false at the end of the text.
  /// A line over kMaxLineBytes comes back empty with tooLong() true; reading goes on after its
  /// line end.
  bool next(std::string& line);
  bool tooLong() const { return tooLong_; }
  /// 1-based number of the line last read.
  std::size_t lineNumber() const { return lineNumber_; }
  /// Set before the first line when the text starts like UTF-16 (byte order mark FF FE or FE FF,
  /// or NUL bytes within the first chunk): names the encoding; next() then gives no lines.
  const std::string& encodingError() const { return encodingError_; }

 private:
  bool fill();
  void checkStart();

  std::istream& in_;
  std::array<char, 65536> buffer_{};
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool started_ = false;
  bool eof_ = false;
  bool tooLong_ = false;
  std::size_t lineNumber_ = 0;
  std::string encodingError_;
};

}  // namespace formivex
