#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "platform/path.h"

namespace skelmar::platform {
namespace {

// "<op> <path>: <the system's description>", from errno.
Error systemError(std::string_view op, std::string_view path) {
  return Error(std::string(op) + " " + std::string(path) + ": " + std::strerror(errno));
}

// Follows symbolic links until the path names something that is not a link (or nothing).
Result<std::string> resolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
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

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    fd.reset();
    if (!path.empty()) ::unlink(path.c_str());
  }

  FileDescriptor fd;
  std::string path;  // emptied once the file is in place
};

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

Result<std::string> readWholeFile(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return systemError("open", path);
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return systemError("read", path);
  }
  std::string content;
  if (st.st_size > 0) content.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError("read", path);
    }
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
  }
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
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return systemError("mkdir", path);
  return {};
}

Status replaceFile(const std::string& path, std::string_view bytes) {
  Result<std::string> resolved = resolveLinks(path);
  if (!resolved) return resolved.error();
  const std::string& target = *resolved;
  const std::string dir = parentPath(target);

  mode_t mode = 0600;
  if (struct stat st{}; ::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

  TemporaryFile temp;
  std::string tempName = ".";
  tempName.append(target, target.rfind('/') + 1);
  tempName.append(".tmp-XXXXXX");
  std::string name = joinPath({dir, tempName});
  int fd = ::mkostemp(name.data(), O_CLOEXEC);  // created 0600
  if (fd < 0) return systemError("create temporary file in", dir);
  temp.fd.reset(fd);
  temp.path = name;

  if (Status s = writeAll(fd, bytes, name); !s) return s;
  if (mode != 0600 && ::fchmod(fd, mode) != 0) return systemError("chmod", name);
  if (::fsync(fd) != 0) return systemError("sync", name);
  if (!temp.fd.close()) return systemError("close", name);
  if (::rename(name.c_str(), target.c_str()) != 0) return systemError("rename", target);
  temp.path.clear();

  // Make the rename itself durable. Some file systems cannot sync a directory; the new content is
  // in place either way, so a failure here is not reported.
  FileDescriptor dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.valid()) ::fsync(dirFd.get());
  return {};
}

}  // namespace skelmar::platform
