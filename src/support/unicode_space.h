#pragma once

namespace skelmar {

// Whether the character is white space by Unicode's White_Space property: tab to carriage
// return, space, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and
// U+3000.
bool isUnicodeSpace(char32_t r);

}  // namespace skelmar
