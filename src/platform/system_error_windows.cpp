/*
 * Turns Windows error codes into message text, falling back to the bare number when the system has
 * no description.
 */
#include "platform/system_error_windows.h"

#include <memory>

#include "platform/wide_text_windows.h"

namespace skelmar::platform {

std::string systemMessage(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // FormatMessageW allocated the buffer, so LocalFree has to release it, on both returns below;
  // after a failure the pointer is still null and nothing is freed.
  const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(buffer, &::LocalFree);
  if (length == 0) return "error " + std::to_string(code);
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.remove_suffix(1);
  return narrow(text);
}

Error lastSystemError(std::string_view op, std::string_view subject) {
  // Read first, since building the strings could change the thread's last error.
  const DWORD code = ::GetLastError();
  return Error(std::string(op) + " " + std::string(subject) + ": " + systemMessage(code));
}

}  // namespace skelmar::platform
