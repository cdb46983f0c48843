#include <windows.h>

#include <string>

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
  const std::size_t cut = target.find_last_of("\\/:");  // after the directory or the drive
  const std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
  const std::string stem = "." + name + ".tmp-" + std::to_string(::GetCurrentProcessId()) + "-";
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

}  // namespace

Result<std::string> readWholeFile(const std::string& path) {
  const std::wstring wide = widen(path);
  OwnedHandle file = openForReading(wide);
  if (!file.valid()) return lastSystemError("open", path);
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

Status replaceFile(const std::string& path, std::string_view bytes) {
  const std::string target = resolveLinks(path);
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
