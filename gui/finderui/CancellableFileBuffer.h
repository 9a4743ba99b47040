#pragma once

#include <array>
#include <atomic>
#include <streambuf>
#include <string>

namespace formivex {

/// A file read through a stream that a flag can stop: a named pipe nobody writes, a device or a
/// large file never holds its reader beyond a twentieth of a second once `cancel` is true. The
/// file is opened without waiting (a pipe without a writer does not block the open) and then
/// waited on in short steps; a cancelled read ends as the end of the file does, cancelled()
/// true. POSIX; never throws.
class CancellableFileBuffer : public std::streambuf {
 public:
  CancellableFileBuffer(const std::string& path, const std::atomic<bool>& cancel);
  ~CancellableFileBuffer() override;
  CancellableFileBuffer(const CancellableFileBuffer&) = delete;
  CancellableFileBuffer& operator=(const CancellableFileBuffer&) = delete;

  /// 0 when open, else the errno value of the failed open.
  int openError() const { return openError_; }
  bool cancelled() const { return cancelled_; }
  /// 0, or the errno value of a failed read.
  int readError() const { return readError_; }

 protected:
  int_type underflow() override;

 private:
  int fd_ = -1;
  int openError_ = 0;
  int readError_ = 0;
  bool cancelled_ = false;
  const std::atomic<bool>& cancel_;
  std::array<char, 65536> buffer_{};
};

}  // namespace formivex
