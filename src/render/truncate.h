#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skelmar::render {

// Shortens a cell text to at most `maxLen` bytes: `s` itself when it is no longer than that,
// otherwise its first maxLen - 3 bytes and "..." (the cut is in bytes and may split a UTF-8
// character). Below 3 there is no room for text: a longer `s` gives maxLen full stops.
std::string truncate(std::string_view s, std::size_t maxLen);
// Appends what truncate() gives to `out`.
void appendTruncated(std::string& out, std::string_view s, std::size_t maxLen);
// Makes `s` what truncate() gives for it.
void truncateInPlace(std::string& s, std::size_t maxLen);

}  // namespace skelmar::render
