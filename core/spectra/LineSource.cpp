#include "spectra/LineSource.h"

#include <cstring>

namespace formivex {

LineSource::LineSource(std::istream& in) : in_(in) {}

bool LineSource::fill() {
  if (eof_) return false;
  if (begin_ < end_) std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  if (!in_.good()) {
    eof_ = true;
    return false;
  }
  in_.read(buffer_.data() + end_, static_cast<std::streamsize>(buffer_.size() - end_));
  const auto got = static_cast<std::size_t>(in_.gcount());
  end_ += got;
  if (got == 0) eof_ = true;
  return got > 0;
}

void LineSource::checkStart() {
  started_ = true;
  fill();
  const auto byte = [this](std::size_t i) {
    return i < end_ ? static_cast<unsigned char>(buffer_[i]) : 0u;
  };
  // Byte order marks: Unicode Standard 15.0, section 23.8 (FEFF as EF BB BF, FF FE, FE FF).
  if (end_ >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
    encodingError_ = byte(0) == 0xFF ? "the file is UTF-16 (little-endian byte order mark FF FE)"
                                     : "the file is UTF-16 (big-endian byte order mark FE FF)";
  } else if (std::memchr(buffer_.data(), '\0', end_) != nullptr) {
    encodingError_ = "the file holds NUL bytes, as UTF-16 text does";
  }
  if (!encodingError_.empty()) {
    encodingError_ += "; save it as UTF-8 or ASCII text";
    eof_ = true;
    begin_ = end_ = 0;
    return;
  }
  if (end_ >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) begin_ = 3;
}

bool LineSource::next(std::string& line) {
  if (!started_) checkStart();
  line.clear();
  tooLong_ = false;
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !fill()) break;
    any = true;
    const char* start = buffer_.data() + begin_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    const std::size_t take = newline ? static_cast<std::size_t>(newline - start) : end_ - begin_;
    if (!tooLong_) {
      if (line.size() + take > kMaxLineBytes + 1) {  // +1: room for the CR of CR LF
        tooLong_ = true;
        line.clear();
        line.shrink_to_fit();
      } else {
        line.append(start, take);
      }
    }
    begin_ += take;
    if (newline) {
      ++begin_;
      break;
    }
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLineBytes) {
    tooLong_ = true;
    line.clear();
  }
  ++lineNumber_;
  return true;
}

}  // namespace formivex
