#include "report/TargetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <system_error>

namespace formivex {
namespace {

std::string Reason(int code) { return std::generic_category().message(code); }

// Writes all bytes at the descriptor's position; 0 or the errno value.
int WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(descriptor, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

TargetFileResult Failed(bool opened, bool inPlace, int code) {
  TargetFileResult result;
  result.opened = opened;
  result.inPlace = inPlace;
  result.error = Reason(code);
  return result;
}

// Closes, reporting a failed close (NFS, quota) as a failed write.
int Close(int descriptor) { return ::close(descriptor) == 0 ? 0 : errno; }

TargetFileResult WriteInPlace(const std::string& path, std::string_view bytes, bool regular) {
  // O_NONBLOCK: a pipe without a reader fails with ENXIO instead of waiting for one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK));
  if (fd < 0) {
    if (errno == ENXIO) {
      TargetFileResult refused;
      refused.refused = true;
      refused.error = "no program is reading from the named pipe";
      return refused;
    }
    return Failed(false, true, errno);
  }
  if (!regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  int code = 0;
  if (regular && !bytes.empty()) {
    code = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    if (code == EOPNOTSUPP || code == EINVAL) code = 0;  // file systems without it
  }
  if (code == 0) code = WriteAll(fd, bytes);
  if (code == 0 && regular && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) code = errno;
  if (code == 0 && regular && ::fsync(fd) != 0) code = errno;
  const int closed = Close(fd);
  if (code == 0) code = closed;
  if (code != 0) return Failed(true, true, code);
  TargetFileResult result;
  result.written = result.opened = result.inPlace = true;
  return result;
}

// A new file beside `path`, created with mode 0666 less the umask, as any new file is. Its name
// takes at most 32 bytes of the target's, so that a target name near the system's limit of 255
// bytes still has a temporary beside it.
int CreateBeside(const std::string& path, std::string& name) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base =
      (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, 32);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "." + base + "." + std::to_string(::getpid()) + "-" +
           std::to_string(random() % 1000000) + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The file a chain of symbolic links at `path` ends in, as editors follow it: each link's text
// read relative to the link's folder, so that a link to a file not yet there names where to
// create it. `path` itself when it is no link; 0 or the errno value (ELOOP past 40 links).
int FollowLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return 0;
    if (hops == 40) return ELOOP;
    char text[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), text, sizeof text - 1);
    if (n < 0) return errno;
    if (n == 0) return ENOENT;
    const std::string next(text, static_cast<std::size_t>(n));
    const std::size_t slash = target.rfind('/');
    target = next.front() == '/' || slash == std::string::npos ? next
                                                               : target.substr(0, slash + 1) + next;
  }
}

}  // namespace

TargetFileResult WriteTargetFile(const std::string& path, std::string_view bytes) {
  std::string target;
  if (const int code = FollowLinks(path, target); code != 0) return Failed(false, false, code);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return Failed(false, false, errno);
  if (exists) {
    if (S_ISDIR(st.st_mode)) return Failed(false, false, EISDIR);
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return WriteInPlace(target, bytes, false);
    if (!S_ISREG(st.st_mode)) {
      TargetFileResult refused;
      refused.refused = true;
      refused.error = "it is not a regular file, named pipe or character device";
      return refused;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      return Failed(false, false, errno);
    if (st.st_nlink > 1) return WriteInPlace(target, bytes, true);
  }
  // A new file (a link's target not there yet included) is made beside where it goes and renamed
  // there, never over a link.

  std::string scratch;
  const int fd = CreateBeside(target, scratch);
  if (fd < 0) return Failed(false, false, errno);
  int code = 0;
  if (exists) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      ::close(fd);
      ::unlink(scratch.c_str());
      return WriteInPlace(target, bytes, true);  // only the file itself keeps its owner
    }
    if (::fchmod(fd, st.st_mode & 07777) != 0) code = errno;
  }
  if (code == 0) code = WriteAll(fd, bytes);
  if (code == 0 && ::fsync(fd) != 0) code = errno;
  const int closed = Close(fd);
  if (code == 0) code = closed;
  if (code == 0 && ::rename(scratch.c_str(), target.c_str()) != 0) code = errno;
  if (code != 0) {
    ::unlink(scratch.c_str());
    return Failed(true, false, code);
  }
  TargetFileResult result;
  result.written = result.opened = true;
  return result;
}

}  // namespace formivex
