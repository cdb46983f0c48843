#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/lock_wait.h"
#include "platform/owned_handle_windows.h"
#include "platform/path.h"
#include "platform/system_error_windows.h"
#include "platform/whole_file.h"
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

// The owner of what `path` names (of the link itself with FILE_FLAG_OPEN_REPARSE_POINT), as the
// text form of its security identifier; empty when it cannot be told (nothing is there).
std::wstring ownerOf(const std::wstring& path, DWORD flags) {
  OwnedHandle file(::CreateFileW(path.c_str(), READ_CONTROL, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
  if (!file.valid()) return {};
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(file.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
    return {};
  const std::unique_ptr<void, decltype(&::LocalFree)> owned(descriptor, &::LocalFree);
  wchar_t* text = nullptr;
  if (!::ConvertSidToStringSidW(owner, &text)) return {};
  const std::unique_ptr<wchar_t, decltype(&::LocalFree)> ownedText(text, &::LocalFree);
  return text;
}

// The owners that stand for this process: its user, the owner it gives new files (the
// Administrators group for an elevated administrator), and the system's own accounts, which
// could write anything anyway (as root can on POSIX systems).
std::vector<std::wstring> trustedOwners() {
  std::vector<std::wstring> owners = {L"S-1-5-18", L"S-1-5-32-544"};  // SYSTEM, Administrators
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return owners;
  OwnedHandle token(raw);
  for (TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
    DWORD size = 0;
    ::GetTokenInformation(token.get(), kind, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token.get(), kind, buffer.data(), size, &size))
      continue;
    PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                 : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text)) continue;
    owners.emplace_back(text);
    ::LocalFree(text);
  }
  return owners;
}

// A symbolic link or junction of another user is followed only to what that user owns. The
// system resolves a chain of links in one go, so the first link and what the chain finally names
// are what is checked.
Status checkLinkOwner(const std::string& path) {
  const std::wstring wide = widen(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return {};
  const std::wstring owner = ownerOf(wide, FILE_FLAG_OPEN_REPARSE_POINT);
  const std::vector<std::wstring> trusted = trustedOwners();
  if (!owner.empty() && std::find(trusted.begin(), trusted.end(), owner) != trusted.end())
    return {};
  const std::string refused = "not following " + path + ": the link belongs to " +
                              (owner.empty() ? "an unknown owner" : narrow(owner));
  const std::wstring targetOwner = ownerOf(wide, 0);
  if (targetOwner.empty()) return Error(refused + " and names nothing");
  if (targetOwner != owner) return Error(refused + ", what it names to " + narrow(targetOwner));
  return {};
}

// The file that a symbolic link (or a chain of them) finally names, when it exists; otherwise
// `path` itself, so that a plain file, a missing file or a dangling link is replaced as it is.
// A link that checkLinkOwner() refuses is an error.
Result<std::string> resolveLinks(const std::string& path) {
  if (Status s = checkLinkOwner(path); !s) return s.error();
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

using detail::notRegularFile;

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

Result<std::string> readWholeFile(const std::string& path, std::uint64_t limit, bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  const std::wstring wide = widen(path);
  OwnedHandle file = openForReading(wide);
  if (!file.valid()) return lastSystemError("open", path);
  // Only a file on disk is read: a pipe would block the run, and a device need not end.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return notRegularFile("read", path);
  std::uint64_t size = 0;
  if (LARGE_INTEGER bytes{}; ::GetFileSizeEx(file.get(), &bytes) && bytes.QuadPart > 0)
    size = static_cast<std::uint64_t>(bytes.QuadPart);
  return detail::readOpenFile(
      path, size, limit, tooLarge, [&](char* into, std::size_t room) -> Result<std::size_t> {
        // ReadFile counts in 32 bits.
        DWORD n = 0;
        if (!::ReadFile(file.get(), into, static_cast<DWORD>(std::min<std::size_t>(room, 1u << 30)),
                        &n, nullptr))
          return lastSystemError("read", path);
        return std::size_t{n};
      });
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

Status checkLinkOwners(const std::string& path) {
  return checkLinkOwner(path);
}

Result<FileLock> lockFile(const std::string& path, const LockWait& wait) {
  const HANDLE file = ::CreateFileW(widen(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastSystemError("open", path);
  FileLock lock(reinterpret_cast<std::intptr_t>(file));
  Status locked = pollForLock(path, wait, [&](Error& error) {
    OVERLAPPED whole{};
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                     MAXDWORD, &whole))
      return LockAttempt::taken;
    if (::GetLastError() == ERROR_LOCK_VIOLATION) return LockAttempt::heldByAnother;
    error = lastSystemError("lock", path);
    return LockAttempt::failed;
  });
  if (!locked) return locked.error();
  return lock;
}

Status checkReplaceable(const std::string& path) {
  Result<std::string> resolved = resolveLinks(path);
  if (!resolved) return resolved.error();
  DWORD links = 0;
  Result<OwnedHandle> existing = openExistingForWriting(*resolved, links);
  if (!existing) return existing.error();
  return {};
}

Status replaceFile(const std::string& path, std::string_view bytes) {
  Result<std::string> resolved = resolveLinks(path);
  if (!resolved) return resolved.error();
  const std::string target = std::move(resolved).value();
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
