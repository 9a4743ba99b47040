#pragma once

#include <string>
#include <string_view>

namespace formivex {

/// How writing a file the user named went.
struct TargetFileResult {
  bool written = false;
  bool opened = false;   ///< false: nothing could be created or opened there (path, folder, rights)
  bool inPlace = false;  ///< the target was written where it is, not replaced
  bool refused = false;  ///< the target is of a kind not written to (or a pipe nobody reads)
  std::string error;     ///< the system's reason (or why the target was refused); empty if written
};

/// Writes `bytes` to the file the user named at `path` without losing what was there:
///  - a new file, or a regular file with one link, is replaced all or nothing (temporary file
///    beside it, renamed over it); the replaced file keeps its mode, owner and group, and when
///    its owner cannot be kept it is written in place instead;
///  - a regular file with other hard links is written in place, so every link sees the new text
///    (space is reserved first, so a full disk is found before anything is overwritten);
///  - a named pipe or character device (/dev/null, a terminal) is written in place, never
///    replaced; a pipe nobody reads is refused at once instead of waiting;
///  - a folder, block device or socket is refused with the reason;
///  - a symbolic link is followed as editors follow it (a chain of links too, up to 40): its
///    target is written by these rules, created when it is not there yet (a dangling link), and
///    the link stays; a target whose folder is missing is refused with the system's reason.
///    A link is never replaced.
/// Every write, flush and close is checked; a failure gives the system's reason.
TargetFileResult WriteTargetFile(const std::string& path, std::string_view bytes);

}  // namespace formivex
