#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skelmar::platform {

// Conversions between this program's UTF-8 text and the UTF-16 text of wide-character system
// interfaces (Windows file names, environment, command line and console).

// The UTF-16 form of `text`; every byte that does not belong to a valid UTF-8 sequence becomes
// U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

// The UTF-8 form of `text`; every unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace skelmar::platform
