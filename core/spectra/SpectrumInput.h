#pragma once

#include <zlib.h>

#include <array>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace formivex {

/// The bytes of a spectrum file as the readers take them: a gzip-compressed file (RFC 1952,
/// starting 1F 8B: `.mzML.gz`, `.mgf.gz`) inflated as it is read, any other as it is; the first
/// bytes open to a look before any is taken, so that the format is told from them. Memory is
/// two fixed buffers whatever the file's size. Never throws.
class SpectrumInput : public std::streambuf {
 public:
  /// Reads from `in`, which must outlive this.
  explicit SpectrumInput(std::istream& in);
  ~SpectrumInput() override;
  SpectrumInput(const SpectrumInput&) = delete;
  SpectrumInput& operator=(const SpectrumInput&) = delete;

  /// The first bytes of the (inflated) file, at least kHeadBytes unless it is shorter, taking
  /// none of them; call before reading.
  std::string_view head();
  /// Whether the file is gzip-compressed (known after head() or the first read).
  bool compressed() const { return gzip_; }
  /// Why the gzip stream stopped early ("a damaged gzip stream (invalid block type)", "the
  /// gzip stream is cut short"); empty while all is well. The bytes before stay readable.
  const std::string& error() const { return error_; }

  static constexpr std::size_t kHeadBytes = 4096;

 protected:
  int_type underflow() override;

 private:
  void start();
  bool fillRaw();
  std::size_t produce(char* into, std::size_t room);

  std::istream& in_;
  bool started_ = false;
  bool gzip_ = false;
  bool rawEnded_ = false;
  bool streamEnded_ = false;  // the last gzip member ended with nothing after it
  z_stream zlib_{};
  bool zlibOpen_ = false;
  std::vector<unsigned char> raw_;
  std::size_t rawBegin_ = 0, rawEnd_ = 0;
  std::vector<char> out_;
  std::string error_;
};

}  // namespace formivex
