#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skelmar::render {

// How truncate() shortens a text of `size` bytes: its first `kept` bytes, then `end`.
struct Cut {
  std::size_t kept;
  std::string_view end;
};
inline Cut cutFor(std::size_t size, std::size_t maxLen) {
  constexpr std::string_view kEllipsis = "...";
  if (size <= maxLen) return {size, {}};
  if (maxLen < kEllipsis.size()) return {0, kEllipsis.substr(0, maxLen)};
  return {maxLen - kEllipsis.size(), kEllipsis};
}

// Shortens a cell text to at most `maxLen` bytes: `s` itself when it is no longer than that,
// otherwise its first maxLen - 3 bytes and "..." (the cut is in bytes and may split a UTF-8
// character). Below 3 there is no room for text: a longer `s` gives maxLen full stops.
std::string truncate(std::string_view s, std::size_t maxLen);
// Appends what truncate() gives to `out`.
void appendTruncated(std::string& out, std::string_view s, std::size_t maxLen);
// Makes `s` what truncate() gives for it.
void truncateInPlace(std::string& s, std::size_t maxLen);

}  // namespace skelmar::render
