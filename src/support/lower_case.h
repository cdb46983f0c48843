#pragma once

#include <string>
#include <string_view>

namespace skelmar {

// The text with every letter mapped to its lower-case form (the one-character mappings of the
// Unicode character database, so "İ" becomes "i" and "Σ" becomes "σ"). Each byte that does not
// begin valid UTF-8 becomes U+FFFD, as when the text is compared for suggestions.
std::string lowerCase(std::string_view text);

// The lower-case form of one character; the character itself when it has none.
char32_t lowerCase(char32_t c);

}  // namespace skelmar
