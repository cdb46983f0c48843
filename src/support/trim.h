#pragma once

#include <string_view>

namespace skelmar {

// Whether the character is white space by Unicode's White_Space property.
bool isUnicodeSpace(char32_t r);

// The text without white space (Unicode's White_Space property) at either end.
std::string_view trimSpace(std::string_view text);

}  // namespace skelmar
