#include "service/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace skelmar::service {
namespace {

// The byte of the data file that a running service keeps locked. SQLite's own locks lie on the
// bytes 0x40000000 to 0x400001FF; this one is apart from them, so that the two never meet.
constexpr off_t kServiceLockByte = 0x40000400;

Error systemError(const std::string& path) {
  return Error(path + ": " + std::strerror(errno));
}

Error notRegularFile(const std::string& path) {
  return Error("cannot use the data file: " + path + ": not a regular file");
}

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Takes every permission but the owner's off the file at `path` (described by `st`).
Status makeOwnerOnly(const std::string& path, const struct stat& st, int fd,
                     const Notice& notice) {
  const mode_t old = st.st_mode & 07777;
  const mode_t wanted = old & S_IRWXU;
  if (old == wanted) return Status::success();
  int changed = fd >= 0 ? ::fchmod(fd, wanted) : ::chmod(path.c_str(), wanted);
  if (changed != 0) {
    return Error::wrap("cannot make the data file owner-only", systemError(path));
  }
  if (notice) {
    notice("changed the permissions of " + path + " from " + octal(old) + " to " + octal(wanted) +
           " (owner only)");
  }
  return Status::success();
}

// The journal file beside the data file, when there is one: a regular file (SQLite would write
// into a FIFO there as into a file), owner-only too.
Status checkJournal(const std::string& path, const Notice& notice) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Status::success();
    return Error::wrap("cannot use the data file", systemError(path));
  }
  if (!S_ISREG(st.st_mode)) return notRegularFile(path);
  return makeOwnerOnly(path, st, -1, notice);
}

}  // namespace

Result<DataFile> DataFile::open(const std::string& path, const Notice& notice) {
  struct stat st {};
  // Looked at before opening: opening a FIFO waits for a writer, a device may act on its own.
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return notRegularFile(path);
  } else if (errno != ENOENT) {
    return Error::wrap("cannot use the data file", systemError(path));
  }
  platform::FileDescriptor fd(
      ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
  if (!fd.valid()) return Error::wrap("cannot write the data file", systemError(path));
  if (::fstat(fd.get(), &st) != 0) return Error::wrap("cannot use the data file", systemError(path));
  if (!S_ISREG(st.st_mode)) return notRegularFile(path);

  // An open file description lock: held by this descriptor alone, untouched by SQLite's locks
  // and by the descriptors SQLite opens and closes.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kServiceLockByte;
  lock.l_len = 1;
  if (::fcntl(fd.get(), F_OFD_SETLK, &lock) != 0) {
    if (errno == EAGAIN || errno == EACCES) {
      return Error("cannot use the data file: " + path + " is in use by another skelmar-service");
    }
    return Error::wrap("cannot lock the data file", systemError(path));
  }

  if (Status s = makeOwnerOnly(path, st, fd.get(), notice); !s) return s.error();
  for (const char* suffix : {"-wal", "-shm"}) {
    if (Status s = checkJournal(path + suffix, notice); !s) return s.error();
  }
  return DataFile(std::move(fd));
}

}  // namespace skelmar::service
