#pragma once

#include <functional>
#include <string>

#include "platform/file_descriptor.h"
#include "support/error.h"

namespace skelmar::service {

// Told, in a sentence, of a change the service made on its own (it is said on standard error).
using Notice = std::function<void(const std::string& text)>;

// The data file held open, with a lock that only another skelmar-service asks for: a second
// service on the same file is refused at start, while other users of the database (the sqlite3
// shell, a backup) are not hindered by it.
//
// The holder must outlive every SQLite connection of this process to the file: closing any
// descriptor of a file drops all the POSIX locks the process holds on it, SQLite's included.
class DataFile {
 public:
  // Refuses anything but a regular file or nothing (opening a FIFO would block); creates a
  // missing file owner-only (0600); takes the lock; takes the permissions of group and others
  // off the file and its journal files beside it ("-wal", "-shm"; SQLite gives new ones the
  // file's permissions), telling `notice` (when given) of each mode it changes. Journal files
  // must be regular files too. The errors name the file.
  static Result<DataFile> open(const std::string& path, const Notice& notice);

  DataFile() = default;

 private:
  explicit DataFile(platform::FileDescriptor fd) : fd_(std::move(fd)) {}
  platform::FileDescriptor fd_;
};

}  // namespace skelmar::service
