#include <io.h>
#include <windows.h>

#include "platform/output.h"
#include "platform/system_error_windows.h"
#include "platform/wide_text_windows.h"
#include "support/utf8.h"

namespace skelmar::platform {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;
// Consoles of older systems refuse very long single writes.
constexpr std::size_t kConsoleChunk = 8192;

HANDLE handleOf(int fd) {
  if (fd == 1) return ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (fd == 2) return ::GetStdHandle(STD_ERROR_HANDLE);
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

bool writeConsole(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    std::size_t chunk = text.size() < kConsoleChunk ? text.size() : kConsoleChunk;
    // Never split a surrogate pair between two writes.
    if (chunk < text.size() && text[chunk - 1] >= 0xD800 && text[chunk - 1] <= 0xDBFF) --chunk;
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data(), static_cast<DWORD>(chunk), &written, nullptr) ||
        written == 0)
      return false;
    text.remove_prefix(written);
  }
  return true;
}

bool writeBytes(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

// On a console the text goes out through the wide-character interface, so that it shows right
// whatever the console's code page; elsewhere (a file, a pipe) the UTF-8 bytes go out unchanged.
FileOutput::FileOutput(int fd) : fd_(fd), terminal_(isConsole(handleOf(fd))) {}

// An incomplete UTF-8 sequence still kept for a console ends as U+FFFD.
FileOutput::~FileOutput() {
  flush();
  if (terminal_ && !failed_ && !buffer_.empty()) writeConsole(handleOf(fd_), widen(buffer_));
}

void FileOutput::write(std::string_view text) {
  if (failed_) return;
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) flush();
}

// For a console, an incomplete UTF-8 sequence at the end stays in the buffer until the write
// that completes it.
void FileOutput::flush() {
  if (failed_ || buffer_.empty()) {
    buffer_.clear();
    return;
  }
  const HANDLE handle = handleOf(fd_);
  if (terminal_) {
    const std::size_t complete = buffer_.size() - utf8::cutOffTailLength(buffer_);
    if (!writeConsole(handle, widen(std::string_view(buffer_).substr(0, complete))))
      fail(systemMessage(::GetLastError()), false);
    buffer_.erase(0, complete);
  } else {
    if (!writeBytes(handle, buffer_)) {
      const DWORD code = ::GetLastError();
      fail(systemMessage(code), code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE);
    }
    buffer_.clear();
  }
}

void FileOutput::fail(std::string_view reason, bool closedPipe) {
  failed_ = true;
  closedPipe_ = closedPipe;
  const char* name = fd_ == 1 ? "/dev/stdout" : fd_ == 2 ? "/dev/stderr" : "output";
  failure_ = "write " + std::string(name) + ": " + std::string(reason);
}

// Windows has no SIGPIPE: a write to a closed pipe simply fails.
void ignoreBrokenPipes() {}

}  // namespace skelmar::platform
