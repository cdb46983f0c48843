#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "platform/lock_wait.h"
#include "platform/path.h"
#include "platform/whole_file.h"

namespace skelmar::platform {
namespace {

// "<op> <path>: <the system's description>", from errno.
Error systemError(std::string_view op, std::string_view path) {
  return Error(std::string(op) + " " + std::string(path) + ": " + std::strerror(errno));
}

// Why the symbolic link at `path`, described by `link`, is not to be followed, if it is not: a
// link of another user (not root) that names nothing, or something that user does not own.
Status checkLinkOwner(const std::string& path, const struct stat& link) {
  const uid_t owner = link.st_uid;
  if (owner == ::geteuid() || owner == 0) return {};
  const std::string refused =
      "not following " + path + ": the symbolic link belongs to user " + std::to_string(owner);
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) return Error(refused + " and names nothing");
  if (target.st_uid != owner)
    return Error(refused + ", what it names to user " + std::to_string(target.st_uid));
  return {};
}

// Follows symbolic links until the path names something that is not a link (or nothing),
// refusing every link on the way that checkLinkOwner() refuses.
Result<std::string> resolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (Status s = checkLinkOwner(path, st); !s) return s.error();
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return systemError("readlink", path);
    target.resize(static_cast<std::size_t>(n));
    path =
        (!target.empty() && target.front() == '/') ? target : joinPath({parentPath(path), target});
  }
  errno = ELOOP;
  return systemError("resolve", path);
}

using detail::notRegularFile;

// The temporary file that exists at this moment, for the signal handler, which may use nothing
// but this buffer and async-signal-safe calls. One save at a time per process.
char gTemporaryName[4096];
volatile sig_atomic_t gTemporaryNamed = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporaryFileAndEnd(int sig) {
  if (gTemporaryNamed != 0) ::unlink(gTemporaryName);
  // The default action is back (SA_RESETHAND) and the signal is not blocked in here
  // (SA_NODEFER): raised again, it ends the process as it would have without the handler.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Keeps the ending signals out while the temporary file's name changes hands, so that the handler
// sees either no name or the name of a file that exists.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals)
      sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// While it lives, SIGINT, SIGTERM and SIGHUP remove the temporary file before they end the
// process. A signal that the process ignores, or handles itself, is left alone.
class EndingSignalsCleanUp {
 public:
  EndingSignalsCleanUp() {
    struct sigaction action {};
    action.sa_handler = removeTemporaryFileAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      installed_[i] = ::sigaction(kEndingSignals[i], nullptr, &previous_[i]) == 0 &&
                      (previous_[i].sa_flags & SA_SIGINFO) == 0 &&
                      previous_[i].sa_handler == SIG_DFL &&
                      ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
  }
  ~EndingSignalsCleanUp() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      if (installed_[i]) ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  EndingSignalsCleanUp(const EndingSignalsCleanUp&) = delete;
  EndingSignalsCleanUp& operator=(const EndingSignalsCleanUp&) = delete;

 private:
  struct sigaction previous_[std::size(kEndingSignals)]{};
  bool installed_[std::size(kEndingSignals)] = {};
};

// A temporary file beside the file it will replace, removed unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    fd.reset();
    if (path.empty()) return;
    {
      EndingSignalsHeld held;
      gTemporaryNamed = 0;
    }
    ::unlink(path.c_str());
  }

  // Creates the file from `pattern` (ending in XXXXXX), owner-only.
  Status create(const std::string& pattern, const std::string& dir) {
    if (pattern.size() >= sizeof gTemporaryName) {
      errno = ENAMETOOLONG;
      return systemError("create temporary file in", dir);
    }
    EndingSignalsHeld held;
    std::memcpy(gTemporaryName, pattern.c_str(), pattern.size() + 1);
    const int created = ::mkostemp(gTemporaryName, O_CLOEXEC);
    if (created < 0) return systemError("create temporary file in", dir);
    fd.reset(created);
    path = gTemporaryName;
    gTemporaryNamed = 1;
    return {};
  }

  // Renames the file over `target`; from then on it is no longer temporary.
  Status place(const std::string& target) {
    EndingSignalsHeld held;
    if (::rename(path.c_str(), target.c_str()) != 0) return systemError("rename", target);
    gTemporaryNamed = 0;
    path.clear();
    return {};
  }

  FileDescriptor fd;
  std::string path;  // empty once the file is in place
};

// The name pattern of the temporary files for `target`: ".config.json.tmp-" and six characters.
std::string temporaryPrefix(const std::string& target) {
  return "." + target.substr(target.rfind('/') + 1) + ".tmp-";
}

// Removes the temporary files that earlier runs, killed outright, left beside the target. Only
// files older than a minute go: a younger one may belong to a run that is still writing it.
void removeStaleTemporaryFiles(const std::string& dir, const std::string& prefix) {
  std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(dir.c_str()), ::closedir);
  if (!entries) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(entries.get())) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) continue;
    struct stat st {};
    if (::fstatat(::dirfd(entries.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || now - st.st_mtime < 60)
      continue;
    ::unlinkat(::dirfd(entries.get()), entry->d_name, 0);
  }
}

// The file at `target` opened for writing without truncating it, once it is known to be a
// regular file; an invalid descriptor when nothing is there. `st` describes the file.
Result<FileDescriptor> openExistingForWriting(const std::string& target, struct stat& st) {
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return FileDescriptor();
    return systemError("stat", target);
  }
  // Checked before opening: opening a FIFO or a device can block or act on the device.
  if (!S_ISREG(st.st_mode)) return notRegularFile("replace", target);
  FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return systemError("open", target);
  if (::fstat(fd.get(), &st) != 0) return systemError("stat", target);
  if (!S_ISREG(st.st_mode)) return notRegularFile("replace", target);
  return fd;
}

// Gives the new file the owner and group of the file it replaces, as far as the process may:
// root may give both, another user at most a group of its own. Otherwise the new file keeps
// the process's own.
void keepOwner(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Not allowed: the process's own owner and group stay.
  }
}

// Writes the bytes over the file's content from its start and cuts it to their length.
Status rewriteInPlace(int fd, std::string_view bytes, const std::string& target) {
  off_t offset = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError("write", target);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  if (::ftruncate(fd, offset) != 0) return systemError("truncate", target);
  if (::fsync(fd) != 0) return systemError("sync", target);
  return {};
}

Status writeAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError("write", path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

Result<std::string> readWholeFile(const std::string& path, std::uint64_t limit, bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  // Only a regular file is read: a FIFO would block the run, and a device need not end.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return notRegularFile("read", path);
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return systemError("open", path);
  if (::fstat(fd.get(), &st) != 0) return systemError("stat", path);
  if (!S_ISREG(st.st_mode)) return notRegularFile("read", path);
  const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  return detail::readOpenFile(path, size, limit, tooLarge,
                              [&](char* into, std::size_t room) -> Result<std::size_t> {
                                for (;;) {
                                  const ssize_t n = ::read(fd.get(), into, room);
                                  if (n >= 0) return static_cast<std::size_t>(n);
                                  if (errno != EINTR) return systemError("read", path);
                                }
                              });
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool isReadableFile(const std::string& path) {
  return ::access(path.c_str(), R_OK) == 0;
}

Status createDirectories(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    errno = ENOTDIR;
    return systemError("mkdir", path);
  }
  std::string parent = parentPath(path);
  if (parent != path && parent != "." && parent != "/") {
    if (Status s = createDirectories(parent); !s) return s;
  }
  if (::mkdir(path.c_str(), 0700) != 0) {
    if (errno == EEXIST) return {};
    return systemError("mkdir", path);
  }
  // Made by root in another user's directory: it belongs to that user, like its parent.
  struct stat above {};
  FileDescriptor made(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (made.valid() && ::stat(parent.c_str(), &above) == 0) keepOwner(made.get(), above);
  return {};
}

Status checkLinkOwners(const std::string& path) {
  Result<std::string> resolved = resolveLinks(path);
  if (!resolved) return resolved.error();
  return {};
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // which releases the lock
}

Result<FileLock> lockFile(const std::string& path, const LockWait& wait) {
  // Opened for reading only, which is all a lock needs, so that a lock file of another owner
  // that the user may read still serves.
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  FileDescriptor fd(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600));
  if (fd.valid()) {
    // Made by root in another user's directory: it belongs to that user, like the directory.
    struct stat dir {};
    if (::stat(parentPath(path).c_str(), &dir) == 0) keepOwner(fd.get(), dir);
  } else if (errno == EEXIST) {
    fd.reset(::open(path.c_str(), kFlags));
  }
  if (!fd.valid()) return systemError("open", path);
  Status locked = pollForLock(path, wait, [&](Error& error) {
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return LockAttempt::taken;
    if (errno == EWOULDBLOCK || errno == EINTR) return LockAttempt::heldByAnother;
    error = systemError("lock", path);
    return LockAttempt::failed;
  });
  if (!locked) return locked.error();
  return FileLock(fd.release());
}

Status checkReplaceable(const std::string& path) {
  Result<std::string> resolved = resolveLinks(path);
  if (!resolved) return resolved.error();
  struct stat st {};
  Result<FileDescriptor> existing = openExistingForWriting(*resolved, st);
  if (!existing) return existing.error();
  return {};
}

Status replaceFile(const std::string& path, std::string_view bytes) {
  Result<std::string> resolved = resolveLinks(path);
  if (!resolved) return resolved.error();
  const std::string& target = *resolved;
  const std::string dir = parentPath(target);

  struct stat old {};
  Result<FileDescriptor> existing = openExistingForWriting(target, old);
  if (!existing) return existing.error();
  const std::string prefix = temporaryPrefix(target);
  removeStaleTemporaryFiles(dir, prefix);
  if (existing->valid() && old.st_nlink > 1) {
    // A rename would split the names: the others would keep the old content.
    if (Status s = rewriteInPlace(existing->get(), bytes, target); !s) return s;
    if (!existing->close()) return systemError("close", target);
    return {};
  }
  const bool replacing = existing->valid();
  existing->reset();

  EndingSignalsCleanUp cleanUp;
  TemporaryFile temp;
  if (Status s = temp.create(joinPath({dir, prefix + "XXXXXX"}), dir); !s) return s;
  const int fd = temp.fd.get();
  const std::string& name = temp.path;

  if (Status s = writeAll(fd, bytes, name); !s) return s;
  if (replacing) {
    keepOwner(fd, old);
    // After the owner: a change of owner may clear the set-user-ID and set-group-ID bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) return systemError("chmod", name);
  } else if (struct stat above{}; ::stat(dir.c_str(), &above) == 0) {
    // Made by root in another user's directory: it belongs to that user, like the directory.
    keepOwner(fd, above);
  }
  if (::fsync(fd) != 0) return systemError("sync", name);
  if (!temp.fd.close()) return systemError("close", name);
  if (Status s = temp.place(target); !s) return s;

  // Make the rename itself durable. Some file systems cannot sync a directory; the new content is
  // in place either way, so a failure here is not reported.
  FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.valid()) ::fsync(dirFd.get());
  return {};
}

}  // namespace skelmar::platform
