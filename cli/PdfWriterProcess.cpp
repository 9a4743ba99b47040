#include "cli/PdfWriterProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/PdfListingCodec.h"
#include "text/QuotedField.h"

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

// A folder of its own in the temporary folder, the writer's TMPDIR: whatever the writer leaves
// there (its scratch PDF, when it is killed) goes with the folder.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/formivex-pdf-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Our environment with TMPDIR set to `scratch`.
std::vector<std::string> WriterEnvironment(const std::string& scratch) {
  std::vector<std::string> out;
  for (char** entry = environ; entry && *entry; ++entry) {
    if (std::strncmp(*entry, "TMPDIR=", 7) != 0) out.emplace_back(*entry);
  }
  out.push_back("TMPDIR=" + scratch);
  return out;
}

// What a file target was before the writer ran, to tell a file it wrote from one already there.
struct FileState {
  bool exists = false;
  struct stat st {};
};

FileState StateOf(const std::string& path) {
  FileState state;
  state.exists = ::stat(path.c_str(), &state.st) == 0;
  return state;
}

bool SameFile(const FileState& a, const FileState& b) {
  return a.exists && b.exists && a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino &&
         a.st.st_size == b.st.st_size && a.st.st_mtim.tv_sec == b.st.st_mtim.tv_sec &&
         a.st.st_mtim.tv_nsec == b.st.st_mtim.tv_nsec &&
         a.st.st_ctim.tv_sec == b.st.st_ctim.tv_sec && a.st.st_ctim.tv_nsec == b.st.st_ctim.tv_nsec;
}

// Why the PDF at `path` is not what the writer should have left there, or empty: a regular file
// must be new, start with %PDF- and end with %%EOF (ISO 32000-1, 7.5.5), blanks after it allowed.
// A pipe or device cannot be read back; the writer's word is taken for it.
std::string PdfFault(const std::string& path, const FileState& before) {
  const FileState after = StateOf(path);
  if (!after.exists) return "the PDF writer ended without writing the file";
  if (!S_ISREG(after.st.st_mode)) return {};
  if (SameFile(before, after)) return "the PDF writer ended without writing the file";
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  char head[5] = {};
  if (file.get() < 0 || ::pread(file.get(), head, sizeof head, 0) != sizeof head ||
      std::string_view(head, sizeof head) != "%PDF-")
    return "the PDF writer left a file that is not a PDF";
  char tail[64] = {};
  const off_t size = after.st.st_size;
  const off_t from = size > static_cast<off_t>(sizeof tail) ? size - sizeof tail : 0;
  const ssize_t n = ::pread(file.get(), tail, sizeof tail, from);
  std::string_view end(tail, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!end.empty() && std::isspace(static_cast<unsigned char>(end.back()))) end.remove_suffix(1);
  if (!end.ends_with("%%EOF")) return "the PDF writer left an incomplete PDF";
  return {};
}

// Reads what is there now, without waiting, up to `most` bytes in all; false at the end.
bool ReadSome(int fd, std::string& into, std::size_t most) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) return false;
    into.append(buffer, std::min(static_cast<std::size_t>(n), most - std::min(most, into.size())));
    if (into.size() >= most) return false;
  }
}

// "120 s" or, below a second, "500 ms".
std::string DurationText(std::chrono::milliseconds span) {
  return span.count() >= 1000 ? std::to_string(span.count() / 1000) + " s"
                              : std::to_string(span.count()) + " ms";
}

// The reason a writer gave: its first line, control bytes escaped, cut.
std::string ShownReason(std::string reason) {
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return ShownText(reason, 300);
}

}  // namespace

std::filesystem::path OwnExecutable(const char* argv0, const char* selfLink) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink(selfLink, ec);
  if (!ec && self.is_absolute()) return self;
  if (argv0 && std::strchr(argv0, '/')) {
    char resolved[PATH_MAX];
    if (::realpath(argv0, resolved)) return resolved;
  }
  return {};
}

std::filesystem::path FindPdfWriter(const std::filesystem::path& executableDir) {
  if (executableDir.empty()) return {};
  for (const auto& candidate : {executableDir / kPdfWriterName,
                                executableDir / ".." / "libexec" / "formivex" / kPdfWriterName}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
  }
  return {};
}

bool PrintWithPdfWriter(const std::filesystem::path& writer, const PdfListing& listing,
                        std::string& error, std::chrono::milliseconds deadline) {
  std::ostringstream encoded;
  WriteListing(encoded, listing);
  const std::string bytes = encoded.str();
  const std::string program = writer.string();
  const std::string shownProgram = EscapedControls(program);

  const ScratchFolder scratch;
  if (scratch.path().empty()) {
    error = std::string("cannot make a scratch folder for the PDF: ") + std::strerror(errno);
    return false;
  }
  const bool toFile = listing.path != "-";
  const FileState before = toFile ? StateOf(listing.path) : FileState{};

  Descriptor inputRead, inputWrite, reasonRead, reasonWrite;
  if (!MakePipe(inputRead, inputWrite) || !MakePipe(reasonRead, reasonWrite)) {
    error = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, reasonWrite.get(), 3);
  // A group of its own: a writer that hangs is stopped with every process it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<std::string> environment = WriterEnvironment(scratch.path());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  inputRead.close();
  reasonWrite.close();
  if (spawned != 0) {
    error = "cannot start " + shownProgram + ": " + std::strerror(spawned);
    return false;
  }
  ::fcntl(inputWrite.get(), F_SETFL, ::fcntl(inputWrite.get(), F_GETFL) | O_NONBLOCK);
  ::fcntl(reasonRead.get(), F_SETFL, ::fcntl(reasonRead.get(), F_GETFL) | O_NONBLOCK);

  // A writer that stops early closes its input: that must end in its reason, not in SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);

  // Hand over the listing and gather the reason until the writer exits or the deadline passes.
  // Its exit is seen without reaping it, so that its group can be stopped before its number is
  // free again; the reason pipe is never read to its end, which a child of the writer may hold.
  constexpr std::size_t kMostReason = 65536;
  std::string reason;
  std::size_t handed = 0;
  bool exited = false;
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      exited = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watched[2];
    nfds_t count = 0;
    if (inputWrite.get() >= 0) watched[count++] = {inputWrite.get(), POLLOUT, 0};
    if (reasonRead.get() >= 0) watched[count++] = {reasonRead.get(), POLLIN, 0};
    ::poll(watched, count, static_cast<int>(std::min<long long>(left.count(), 20)));
    for (nfds_t k = 0; k < count; ++k) {
      if (watched[k].revents == 0) continue;
      if (watched[k].fd == inputWrite.get()) {
        const ssize_t n = ::write(inputWrite.get(), bytes.data() + handed, bytes.size() - handed);
        if (n > 0) handed += static_cast<std::size_t>(n);
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || handed == bytes.size())
          inputWrite.close();
      } else if (!ReadSome(reasonRead.get(), reason, kMostReason)) {
        reasonRead.close();
      }
    }
  }
  inputWrite.close();
  if (exited && reasonRead.get() >= 0) ReadSome(reasonRead.get(), reason, kMostReason);
  reasonRead.close();
  ::kill(-pid, SIGKILL);  // the writer when it hangs, and whatever it left running
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::sigaction(SIGPIPE, &previous, nullptr);

  if (!exited) {
    error = shownProgram + " did not finish within " + DurationText(deadline) + " and was stopped";
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    if (!reason.empty()) {
      error = shownProgram + " exited 0 but gave a reason: " + ShownReason(reason);
      return false;
    }
    if (toFile) error = PdfFault(listing.path, before);
    return error.empty();
  }
  if (!reason.empty())
    error = ShownReason(reason);
  else if (WIFSIGNALED(status))
    error = shownProgram + " stopped on signal " + std::to_string(WTERMSIG(status));
  else
    error = shownProgram + " failed without a reason";
  return false;
}

PdfPrinter PdfWriterPrinter(const std::filesystem::path& executableDir) {
  return [executableDir](const PdfListing& listing, std::string& error) {
    if (executableDir.empty()) {
      error = std::string(
          "printing is not available (the folder of formivex-cli is unknown: "
          "there is no /proc/self/exe and it was started by a bare name; start "
          "it by its path)");
      return false;
    }
    const std::filesystem::path writer = FindPdfWriter(executableDir);
    if (writer.empty()) {
      error = std::string("printing is not available (") + kPdfWriterName + " is not installed)";
      return false;
    }
    return PrintWithPdfWriter(writer, listing, error);
  };
}

}  // namespace formivex::cli
