/*
 * Serves the bytes of an input stream through the streambuf interface, inflating them on the way
 * when they begin with the gzip marker. Bytes go from in_ into raw_ through fillRaw, then into
 * out_ through produce, which copies or inflates; head and underflow publish out_ as the get area.
 * Whichever of those two runs first calls start to choose the path. A gzip failure is kept in
 * error_ and looks to the consumer like the end of input.
 */
#include "spectra/SpectrumInput.h"

#include <algorithm>
#include <cstring>

namespace formivex {
namespace {

constexpr std::size_t kRawBytes = 65536;
constexpr std::size_t kOutBytes = 262144;

}  // namespace

SpectrumInput::SpectrumInput(std::istream& in) : in_(in), raw_(kRawBytes), out_(kOutBytes) {
  setg(out_.data(), out_.data(), out_.data());
}

SpectrumInput::~SpectrumInput() {
  if (zlibOpen_) inflateEnd(&zlib_);
}

// False means that nothing unread is left and the stream gave no more, which produce takes as the
// end of the raw bytes.
bool SpectrumInput::fillRaw() {
  if (rawBegin_ > 0 && rawBegin_ < rawEnd_) {
    std::memmove(raw_.data(), raw_.data() + rawBegin_, rawEnd_ - rawBegin_);
  }
  rawEnd_ = rawBegin_ < rawEnd_ ? rawEnd_ - rawBegin_ : 0;
  rawBegin_ = 0;
  while (!rawEnded_ && rawEnd_ < raw_.size()) {
    in_.read(reinterpret_cast<char*>(raw_.data() + rawEnd_),
             static_cast<std::streamsize>(raw_.size() - rawEnd_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    rawEnd_ += got;
    if (!in_) rawEnded_ = true;
    if (got == 0) break;
  }
  return rawEnd_ > rawBegin_;
}

void SpectrumInput::start() {
  started_ = true;
  fillRaw();
  gzip_ = rawEnd_ >= 2 && raw_[0] == 0x1f && raw_[1] == 0x8b;
  if (!gzip_) return;
  // 15 + 16: a gzip wrapper around the deflate stream (zlib manual, inflateInit2).
  if (inflateInit2(&zlib_, 15 + 16) != Z_OK) {
    error_ = "zlib cannot start";
    // gzip_ stays true, so produce returns 0 from here on instead of passing compressed bytes out
    // as text.
    streamEnded_ = true;
    return;
  }
  zlibOpen_ = true;
}

std::size_t SpectrumInput::produce(char* into, std::size_t room) {
  if (!gzip_) {
    if (rawBegin_ == rawEnd_ && !fillRaw()) return 0;
    const std::size_t n = std::min(room, rawEnd_ - rawBegin_);
    std::memcpy(into, raw_.data() + rawBegin_, n);
    rawBegin_ += n;
    return n;
  }
  std::size_t made = 0;
  while (made < room && !streamEnded_) {
    if (rawBegin_ == rawEnd_ && !fillRaw()) {
      error_ = "the gzip stream is cut short";
      streamEnded_ = true;
      break;
    }
    zlib_.next_in = raw_.data() + rawBegin_;
    zlib_.avail_in = static_cast<uInt>(rawEnd_ - rawBegin_);
    zlib_.next_out = reinterpret_cast<Bytef*>(into + made);
    zlib_.avail_out = static_cast<uInt>(room - made);
    const int status = inflate(&zlib_, Z_NO_FLUSH);
    made = room - zlib_.avail_out;
    // inflate leaves its unused input in avail_in: with rawEnd_ at 65536 and 536 bytes left, the
    // next round starts at 65000.
    rawBegin_ = rawEnd_ - zlib_.avail_in;
    if (status == Z_STREAM_END) {
      // Another member may follow (gzip files may be concatenated, RFC 1952 section 2.2).
      if (rawBegin_ == rawEnd_ && !fillRaw()) {
        streamEnded_ = true;
      } else {
        inflateReset(&zlib_);
      }
    } else if (status != Z_OK && status != Z_BUF_ERROR) {
      // Z_BUF_ERROR is not a fault: it means no progress was possible, and the loop can go on with
      // more input.
      error_ =
          std::string("a damaged gzip stream (") + (zlib_.msg ? zlib_.msg : "unknown fault") + ")";
      streamEnded_ = true;
    }
    if (made > 0 && made >= kHeadBytes) break;
  }
  return made;
}

std::string_view SpectrumInput::head() {
  if (!started_) start();
  // While bytes are waiting in the get area nothing is produced, so a repeated call before reading
  // gives the same view.
  if (gptr() == egptr()) {
    std::size_t have = 0;
    while (have < kHeadBytes) {
      const std::size_t n = produce(out_.data() + have, out_.size() - have);
      if (n == 0) break;
      have += n;
    }
    setg(out_.data(), out_.data(), out_.data() + have);
  }
  return {gptr(), static_cast<std::size_t>(egptr() - gptr())};
}

SpectrumInput::int_type SpectrumInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!started_) start();
  const std::size_t n = produce(out_.data(), out_.size());
  setg(out_.data(), out_.data(), out_.data() + n);
  if (n == 0) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

}  // namespace formivex
