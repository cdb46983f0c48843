#include "support/quote.h"

#include <algorithm>
#include <iterator>

#include "support/utf8.h"

namespace skelmar {
namespace {

// The code points shown as they are: letters, marks, numbers, punctuation, symbols and the ASCII
// blank. Every other one (controls, format characters, other separators, private use,
// unassigned code points) is shown as an escape.
struct Range {
  char32_t first, last;
};
constexpr Range kPrintable[] = {
#include "support/printable_ranges.inc"
};

bool isPrintable(char32_t r) {
  const auto* it = std::upper_bound(std::begin(kPrintable), std::end(kPrintable), r,
                                    [](char32_t v, const Range& range) { return v < range.first; });
  return it != std::begin(kPrintable) && r <= (it - 1)->last;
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
