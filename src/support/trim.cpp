#include "support/trim.h"

#include "support/unicode_space.h"
#include "support/utf8.h"

namespace skelmar {

std::string_view trimSpace(std::string_view text) {
  while (!text.empty()) {
    utf8::Decoded d = utf8::decode(text);
    if (!isUnicodeSpace(d.rune)) break;  // an invalid byte reads as U+FFFD, not a space
    text.remove_prefix(d.size);
  }
  while (!text.empty()) {
    // Step back over one character: continuation bytes, then its first byte.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
      --start;
    utf8::Decoded d = utf8::decode(text.substr(start));
    if (start + d.size != text.size()) {
      d = {utf8::kReplacement, 1};
      start = text.size() - 1;
    }
    if (!isUnicodeSpace(d.rune)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

}  // namespace skelmar
