#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/error.h"

namespace skelmar::platform {

// Reads the whole file. Fails when the file is missing, unreadable or not a regular file; a FIFO
// or a device is never read (nor waited for).
Result<std::string> readWholeFile(const std::string& path);

// Whether anything is there (a symbolic link counts as what it names).
bool fileExists(const std::string& path);

// Whether the file exists and this process may open it for reading.
bool isReadableFile(const std::string& path);

// Creates the directory and any missing ancestors, owner-only (0700; on Windows they inherit the
// permissions of the directory they are made in). An existing directory is fine.
Status createDirectories(const std::string& path);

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
  friend Result<FileLock> lockFile(const std::string& path);
  explicit FileLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = -1;  // the lock file's descriptor or handle
};

// Waits until this process holds the lock of the lock file at `path`, which is created
// owner-only (0600) when missing and stays in place afterwards.
Result<FileLock> lockFile(const std::string& path);

// Whether replaceFile() may replace what is at `path`: nothing, or a regular file that this
// process could also open for writing in place. A FIFO, a device or a directory is refused, and
// so is a file the user may not write (the directory's permissions alone would allow the rename).
Status checkReplaceable(const std::string& path);

// Replaces the content of the file at `path` so that it holds either its old content or `bytes`,
// never an empty or partial file, whatever happens during the call: the bytes go to a temporary
// file in the same directory, are flushed to the disk and renamed over the file. A new file is
// owner-only (0600); an existing file keeps its permissions and, where the process may set them,
// its owner and group (on Windows the file takes the permissions it inherits from its directory).
// When `path` is a symbolic link, the file it points to is replaced and the link stays. A file
// with several hard links is rewritten in place instead, so that all its names stay one file (a
// failure part way may then leave it partly written). Refuses what checkReplaceable() refuses.
//
// The temporary file is removed on failure, and on POSIX systems also when SIGINT, SIGTERM or
// SIGHUP ends the process while it exists. Temporary files of earlier runs that were killed
// outright, older than a minute, are removed along the way.
Status replaceFile(const std::string& path, std::string_view bytes);

}  // namespace skelmar::platform
