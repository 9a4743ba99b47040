#include "finderui/CancellableFileBuffer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace formivex {

CancellableFileBuffer::CancellableFileBuffer(const std::string& path,
                                             const std::atomic<bool>& cancel)
    : cancel_(cancel) {
  // O_NONBLOCK: opening a named pipe without a writer returns at once instead of waiting.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) openError_ = errno;
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

CancellableFileBuffer::~CancellableFileBuffer() {
  if (fd_ >= 0) ::close(fd_);
}

CancellableFileBuffer::int_type CancellableFileBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0 || cancelled_ || readError_) return traits_type::eof();
  for (;;) {
    if (cancel_.load(std::memory_order_relaxed)) {
      cancelled_ = true;
      return traits_type::eof();
    }
    // A pipe without a writer yet reads as its end: wait until it holds data or is hung up.
    pollfd watched{fd_, POLLIN, 0};
    const int ready = ::poll(&watched, 1, 50);
    if (ready < 0 && errno != EINTR) {
      readError_ = errno;
      return traits_type::eof();
    }
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) {
      readError_ = errno;
      return traits_type::eof();
    }
    if (n == 0) return traits_type::eof();
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
  }
}

}  // namespace formivex
