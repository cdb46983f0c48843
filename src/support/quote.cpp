#include "support/quote.h"

#include "support/utf8.h"

namespace skelmar {
namespace {

// Characters shown as escapes although they are valid: controls, invisible format characters,
// separators other than the plain blank, private-use characters and the non-characters.
bool isPrintable(char32_t r) {
  if (r < 0x20 || (r >= 0x7F && r <= 0xA0) || r == 0xAD) return false;
  if (r < 0x1680) return true;
  if (r == 0x1680 || (r >= 0x2000 && r <= 0x200F) || (r >= 0x2028 && r <= 0x202F) ||
      (r >= 0x205F && r <= 0x206F) || r == 0x3000 || r == 0xFEFF || (r >= 0xFFF9 && r <= 0xFFFB))
    return false;
  if ((r >= 0xE000 && r <= 0xF8FF) || r >= 0xF0000) return false;
  if ((r & 0xFFFE) == 0xFFFE || (r >= 0xFDD0 && r <= 0xFDEF)) return false;
  return true;
}

void appendHex(std::string& out, unsigned long value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += kHex[(value >> shift) & 0xF];
}

void appendQuoted(std::string& out, std::string_view text, char quote) {
  out += quote;
  while (!text.empty()) {
    utf8::Decoded d = utf8::decode(text);
    std::string_view bytes = text.substr(0, d.size);
    text.remove_prefix(d.size);
    char32_t r = d.rune;
    if (r == utf8::kReplacement && d.size == 1) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(bytes[0]), 2);
    } else if (r == static_cast<char32_t>(quote) || r == '\\') {
      out += '\\';
      out += static_cast<char>(r);
    } else if (isPrintable(r)) {
      out.append(bytes);
    } else {
      switch (r) {
        case '\a':
          out += "\\a";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\v':
          out += "\\v";
          break;
        default:
          if (r < 0x80) {
            out += "\\x";
            appendHex(out, r, 2);
          } else if (r < 0x10000) {
            out += "\\u";
            appendHex(out, r, 4);
          } else {
            out += "\\U";
            appendHex(out, r, 8);
          }
      }
    }
  }
  out += quote;
}

}  // namespace

std::string quoteText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  appendQuoted(out, text, '"');
  return out;
}

std::string quoteChar(std::string_view character) {
  std::string out;
  appendQuoted(out, character, '\'');
  return out;
}

}  // namespace skelmar
