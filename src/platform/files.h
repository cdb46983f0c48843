#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/error.h"

namespace skelmar::platform {

// Reads the whole file when it holds at most `limit` bytes. Fails when the file is missing,
// unreadable, not a regular file or larger than that; a FIFO or a device is never read (nor
// waited for), and of a larger file no more than the limit is ever read. `tooLarge`, when given,
// tells that last failure apart from the others.
Result<std::string> readWholeFile(const std::string& path, std::uint64_t limit,
                                  bool* tooLarge = nullptr);

// Whether anything is there (a symbolic link counts as what it names).
bool fileExists(const std::string& path);

// Whether the file exists and this process may open it for reading.
bool isReadableFile(const std::string& path);

// Creates the directory and any missing ancestors, owner-only (0700; on Windows they inherit the
// permissions of the directory they are made in). An existing directory is fine. A directory
// that root makes in a directory of another user gets that directory's owner and group.
Status createDirectories(const std::string& path);

// Refuses a symbolic link at `path`, or one further on in the chain of links it starts, that
// another user may have put there for this process to follow (a home directory of another user,
// used by root). A link is followed only when this process's user or root owns it, or when what
// it finally names exists and has the link's owner: then the link grants nothing its owner could
// not do anyway. A path that is no link, or names nothing, is fine. Windows: see the source.
Status checkLinkOwners(const std::string& path);

// How long lockFile() waits for a lock that another process holds.
struct LockWait {
  // Then it gives up.
  std::chrono::milliseconds limit{10'000};
  // Once the wait has taken this long, `onLongWait` is called (once), to tell the user.
  std::chrono::milliseconds noticeAfter{1'000};
  std::function<void()> onLongWait;
};

// An exclusive advisory lock, held through an open lock file until the holder goes away. Only
// processes that take the same lock wait for each other.
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  friend Result<FileLock> lockFile(const std::string& path, const LockWait& wait);
  explicit FileLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = -1;  // the lock file's descriptor or handle
};

// Takes the lock of the lock file at `path` for this process, waiting while another process
// holds it, up to the given limit; then it fails, saying that another process holds the lock.
// The lock file is created owner-only (0600) when missing and stays in place afterwards.
Result<FileLock> lockFile(const std::string& path, const LockWait& wait);

// Whether replaceFile() may replace what is at `path`: nothing, or a regular file that this
// process could also open for writing in place. A FIFO, a device or a directory is refused, and
// so is a file the user may not write (the directory's permissions alone would allow the rename).
Status checkReplaceable(const std::string& path);

// Replaces the content of the file at `path` so that it holds either its old content or `bytes`,
// never an empty or partial file, whatever happens during the call: the bytes go to a temporary
// file in the same directory, are flushed to the disk and renamed over the file. A new file is
// owner-only (0600); an existing file keeps its permissions and, where the process may set them,
// its owner and group (on Windows the file takes the permissions it inherits from its directory).
// When `path` is a symbolic link, the file it points to is replaced and the link stays, unless
// checkLinkOwners() refuses the link. A new file that root makes in a directory of another user
// gets that directory's owner and group. A file
// with several hard links is rewritten in place instead, so that all its names stay one file (a
// failure part way may then leave it partly written). Refuses what checkReplaceable() refuses.
//
// The temporary file is removed on failure, and on POSIX systems also when SIGINT, SIGTERM or
// SIGHUP ends the process while it exists. Temporary files of earlier runs that were killed
// outright, older than a minute, are removed along the way.
Status replaceFile(const std::string& path, std::string_view bytes);

}  // namespace skelmar::platform
