#include "cli/PdfWriterProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sstream>

#include "cli/PdfListingCodec.h"

extern char** environ;

namespace formivex::cli {
namespace {

/// Closes a descriptor once, on every path out.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void close() { reset(-1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

/// A pipe whose two ends are closed on exec; the child gets its end by dup2.
bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.reset(fds[0]);
  writeEnd.reset(fds[1]);
  return true;
}

/// Writes all of `bytes`; false when the reader went away or the write failed.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (text.size() < 65536) text.append(buffer, static_cast<std::size_t>(n));
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

std::filesystem::path FindPdfWriter(const std::filesystem::path& executableDir) {
  if (executableDir.empty()) return {};
  for (const auto& candidate : {executableDir / kPdfWriterName,
                                executableDir / ".." / "libexec" / "formivex" / kPdfWriterName}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
  }
  return {};
}

bool PrintWithPdfWriter(const std::filesystem::path& writer, const PdfListing& listing,
                        std::string& error) {
  std::ostringstream encoded;
  WriteListing(encoded, listing);

  Descriptor inputRead, inputWrite, reasonRead, reasonWrite;
  if (!MakePipe(inputRead, inputWrite) || !MakePipe(reasonRead, reasonWrite)) {
    error = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, reasonWrite.get(), 3);
  const std::string program = writer.string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  inputRead.close();
  reasonWrite.close();
  if (spawned != 0) {
    error = "cannot start " + program + ": " + std::strerror(spawned);
    return false;
  }

  // A writer that stops early closes its input: that must end in its reason, not in SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  WriteAll(inputWrite.get(), encoded.str());
  inputWrite.close();
  ::sigaction(SIGPIPE, &previous, nullptr);

  const std::string reason = ReadAll(reasonRead.get());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (!reason.empty())
    error = reason;
  else if (WIFSIGNALED(status))
    error = program + " stopped on signal " + std::to_string(WTERMSIG(status));
  else
    error = program + " failed without a reason";
  return false;
}

PdfPrinter PdfWriterPrinter(const std::filesystem::path& executableDir) {
  return [executableDir](const PdfListing& listing, std::string& error) {
    const std::filesystem::path writer = FindPdfWriter(executableDir);
    if (writer.empty()) {
      error = std::string("printing is not available (") + kPdfWriterName + " is not installed)";
      return false;
    }
    return PrintWithPdfWriter(writer, listing, error);
  };
}

}  // namespace formivex::cli
