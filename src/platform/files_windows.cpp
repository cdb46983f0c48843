#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/owned_handle_windows.h"
#include "platform/path.h"
#include "platform/system_error_windows.h"
#include "platform/wide_text_windows.h"

namespace skelmar::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

OwnedHandle openForReading(const std::wstring& path) {
  return OwnedHandle(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The file that a symbolic link (or a chain of them) finally names, when it exists; otherwise
// `path` itself, so that a plain file, a missing file or a dangling link is replaced as it is.
std::string resolveLinks(const std::string& path) {
  const std::wstring wide = widen(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return path;
  OwnedHandle file(::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return path;
  std::wstring target(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFinalPathNameByHandleW(file.get(), target.data(),
                                                static_cast<DWORD>(target.size()), 0);
    if (n == 0) return path;
    if (n < target.size()) {
      target.resize(n);
      return narrow(target);
    }
    target.resize(n);
  }
}

Error notRegularFile(std::string_view op, std::string_view path) {
  return Error(std::string(op) + " " + std::string(path) + ": not a regular file");
}

// The name pattern of the temporary files for `target`: ".config.json.tmp-" and more.
std::string temporaryPrefix(const std::string& target) {
  const std::size_t cut = target.find_last_of("\\/:");  // after the directory or the drive
  return "." + (cut == std::string::npos ? target : target.substr(cut + 1)) + ".tmp-";
}

// A temporary file that is removed unless it was moved into place.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    file.reset();
    if (!path.empty()) ::DeleteFileW(path.c_str());
  }

  OwnedHandle file;
  std::wstring path;  // emptied once the file is in place
};

// Creates a new, empty file beside `target` under a name nothing else uses.
Status createTemporaryFile(const std::string& target, TemporaryFile& temp) {
  const std::string dir = parentPath(target);
  const std::string stem = temporaryPrefix(target) + std::to_string(::GetCurrentProcessId()) + "-";
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::wstring candidate = widen(joinPath({dir, stem + std::to_string(attempt)}));
    HANDLE file = ::CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      temp.file.reset(file);
      temp.path = std::move(candidate);
      return {};
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  return lastSystemError("create temporary file in", dir);
}

// Removes the temporary files that earlier runs, killed outright, left beside the target. Only
// files older than a minute go: a younger one may belong to a run that is still writing it.
void removeStaleTemporaryFiles(const std::string& dir, const std::string& prefix) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(widen(joinPath({dir, prefix + "*"})).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  constexpr unsigned long long kMinute = 60ull * 10'000'000ull;  // in 100 ns
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        ticks(now) - ticks(found.ftLastWriteTime) < kMinute)
      continue;
    ::DeleteFileW(widen(joinPath({dir, narrow(found.cFileName)})).c_str());
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

// The file at `target` opened for writing without truncating it, once it is known to be a
// regular file; an invalid handle when nothing is there. `links` is its number of names.
Result<OwnedHandle> openExistingForWriting(const std::string& target, DWORD& links) {
  const std::wstring wide = widen(target);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return OwnedHandle();
    return lastSystemError("stat", target);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return notRegularFile("replace", target);
  OwnedHandle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return lastSystemError("open", target);
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(file.get()) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return notRegularFile("replace", target);
  links = info.nNumberOfLinks;
  return file;
}

// Writes the bytes over the file's content from its start and cuts it to their length.
Status rewriteInPlace(HANDLE file, std::string_view bytes, const std::string& target);

Status writeAll(HANDLE file, std::string_view bytes, const std::string& name) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
      return lastSystemError("write", name);
    bytes.remove_prefix(written);
  }
  return {};
}

Status rewriteInPlace(HANDLE file, std::string_view bytes, const std::string& target) {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return lastSystemError("seek", target);
  if (Status s = writeAll(file, bytes, target); !s) return s;
  if (!::SetEndOfFile(file)) return lastSystemError("truncate", target);
  if (!::FlushFileBuffers(file)) return lastSystemError("sync", target);
  return {};
}

}  // namespace

Result<std::string> readWholeFile(const std::string& path) {
  const std::wstring wide = widen(path);
  OwnedHandle file = openForReading(wide);
  if (!file.valid()) return lastSystemError("open", path);
  // Only a file on disk is read: a pipe would block the run, and a device need not end.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return notRegularFile("read", path);
  std::string content;
  if (LARGE_INTEGER size{}; ::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr))
      return lastSystemError("read", path);
    if (n == 0) return content;
    content.append(buffer, n);
  }
}

bool fileExists(const std::string& path) {
  return ::GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isReadableFile(const std::string& path) {
  return openForReading(widen(path)).valid();
}

Status createDirectories(const std::string& path) {
  const std::wstring wide = widen(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
    ::SetLastError(ERROR_DIRECTORY);
    return lastSystemError("mkdir", path);
  }
  std::string parent = parentPath(path);
  if (parent != path && parent != ".") {
    if (Status s = createDirectories(parent); !s) return s;
  }
  if (!::CreateDirectoryW(wide.c_str(), nullptr) &&
      !(::GetLastError() == ERROR_ALREADY_EXISTS && isDirectory(wide)))
    return lastSystemError("mkdir", path);
  return {};
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // which releases the lock
}

Result<FileLock> lockFile(const std::string& path) {
  const HANDLE file = ::CreateFileW(widen(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastSystemError("open", path);
  FileLock lock(reinterpret_cast<std::intptr_t>(file));
  OVERLAPPED whole{};
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole))
    return lastSystemError("lock", path);
  return lock;
}

Status checkReplaceable(const std::string& path) {
  DWORD links = 0;
  Result<OwnedHandle> existing = openExistingForWriting(resolveLinks(path), links);
  if (!existing) return existing.error();
  return {};
}

Status replaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = resolveLinks(path);
  DWORD links = 0;
  Result<OwnedHandle> existing = openExistingForWriting(target, links);
  if (!existing) return existing.error();
  removeStaleTemporaryFiles(parentPath(target), temporaryPrefix(target));
  if (existing->valid() && links > 1) {
    // A rename would split the names: the others would keep the old content.
    if (Status s = rewriteInPlace(existing->get(), bytes, target); !s) return s;
    if (!existing->close()) return lastSystemError("close", target);
    return {};
  }
  existing->reset();

  TemporaryFile temp;
  if (Status s = createTemporaryFile(target, temp); !s) return s;
  const std::string tempName = narrow(temp.path);
  if (Status s = writeAll(temp.file.get(), bytes, tempName); !s) return s;
  if (!::FlushFileBuffers(temp.file.get())) return lastSystemError("sync", tempName);
  if (!temp.file.close()) return lastSystemError("close", tempName);
  if (!::MoveFileExW(temp.path.c_str(), widen(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return lastSystemError("rename", target);
  temp.path.clear();
  return {};
}

}  // namespace skelmar::platform
