#pragma once

#include <string>
#include <string_view>

#include "platform/utf16.h"

namespace skelmar::platform {

// UTF-8 text as the wide-character (UTF-16) text of the Windows interfaces, and back.
inline std::wstring widen(std::string_view text) {
  const std::u16string wide = utf8ToUtf16(text);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string narrow(std::wstring_view text) {
  return utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

}  // namespace skelmar::platform
