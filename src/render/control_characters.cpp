/*
 * Scans the text once, copying unchanged runs in bulk and breaking them only where a control
 * character has to be spelled out in printable ones.
 */
#include "render/control_characters.h"

#include "support/utf8.h"

namespace skelmar::render {
namespace {

bool passesAsIs(unsigned char b) {
  return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n';
}

bool isC1(char32_t c) {
  return c >= 0x80 && c <= 0x9F;
}

}  // namespace

void appendControlsVisible(std::string& out, std::string_view text) {
  std::size_t copied = 0;  // text before this is in `out`
  std::size_t i = 0;
  // Flushes the unchanged run that ends at i before moving i past the control: with copied at 3
  // and i at 7, four bytes go out first.
  auto replace = [&](std::size_t size, char first, char second) {
    out.append(text.substr(copied, i - copied));
    out += first;
    out += second;
    i += size;
    copied = i;
  };
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (passesAsIs(b)) {
      ++i;
    } else if (b < 0x80) {
      replace(1, '^', b == 0x7F ? '?' : static_cast<char>(b + 0x40));
    } else {
      const utf8::Decoded d = utf8::decode(text.substr(i));
      const char32_t c = d.size > 1 ? d.rune : b;  // an invalid byte stands for itself
      if (isC1(c)) {
        replace(d.size, '^', '[');
        // Follows the two characters replace() has just appended: U+0085 gives 0x45, so "^[E".
        out += static_cast<char>(c - 0x40);
      } else {
        i += d.size;
      }
    }
  }
  out.append(text.substr(copied));
}

std::string makeControlsVisible(std::string_view text) {
  std::string out;
  appendControlsVisible(out, text);
  return out;
}

}  // namespace skelmar::render
