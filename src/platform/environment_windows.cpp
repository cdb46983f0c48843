#include <windows.h>

#include "platform/environment.h"
#include "platform/wide_text_windows.h"

namespace skelmar::platform {

// Read through the wide-character interface, so that values outside the ANSI code page (a user
// name with non-Latin letters in USERPROFILE) arrive intact, as UTF-8.
std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
  const std::wstring wideName = widen(name);
  std::wstring value(128, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD n =
        ::GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < value.size()) {  // n is the length without the terminating null
      value.resize(n);
      return narrow(value);
    }
    value.resize(n);  // n is the size needed, terminating null included
  }
}

}  // namespace skelmar::platform
