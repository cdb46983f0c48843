#pragma once

#include <span>
#include <string_view>

namespace skelmar::platform {

// Overwrites with 'x' every occurrence of `word` in the command line `line` that stands as a whole
// argument: with the line's start, a blank, a tab or a double quote before it, and the line's end,
// a blank, a tab or a double quote after it. Text that merely contains `word` stays as it is.
template <class Char>
void maskWord(std::span<Char> line, std::basic_string_view<Char> word) {
  if (word.empty()) return;
  auto isBoundary = [](Char c) {
    return c == static_cast<Char>(' ') || c == static_cast<Char>('\t') ||
           c == static_cast<Char>('"');
  };
  const std::basic_string_view<Char> text(line.data(), line.size());
  for (std::size_t at = text.find(word); at != text.npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || isBoundary(text[at - 1])) && (end == text.size() || isBoundary(text[end]))) {
      for (std::size_t i = at; i < end; ++i)
        line[i] = static_cast<Char>('x');
    }
  }
}

}  // namespace skelmar::platform
