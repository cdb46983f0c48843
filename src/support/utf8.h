#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace skelmar::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t rune;     // kReplacement when the bytes do not begin a valid sequence
  std::size_t size;  // bytes consumed: 1 for an invalid byte, never 0 for non-empty input
};

// Decodes the character at the start of `s` (which must not be empty). Overlong forms,
// surrogates, values above U+10FFFF and cut-off sequences are invalid: the first byte alone is
// consumed and reads as U+FFFD.
inline Decoded decode(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) return {b0, 1};
  auto cont = [&](std::size_t i) {
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
  };
  auto byte = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[i]) & 0x3F);
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (cont(1)) return {(static_cast<char32_t>(b0 & 0x1F) << 6) | byte(1), 2};
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (cont(1) && cont(2)) {
      char32_t r = (static_cast<char32_t>(b0 & 0x0F) << 12) | (byte(1) << 6) | byte(2);
      if (r >= 0x800 && (r < 0xD800 || r > 0xDFFF)) return {r, 3};
    }
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (cont(1) && cont(2) && cont(3)) {
      char32_t r =
          (static_cast<char32_t>(b0 & 0x07) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
      if (r >= 0x10000 && r <= 0x10FFFF) return {r, 4};
    }
  }
  return {kReplacement, 1};
}

// How many bytes the sequence that `lead` begins has: 2 to 4, or 0 for a byte that begins no
// sequence of several bytes (ASCII, a continuation byte, 0xC0, 0xC1, 0xF5 and above).
inline std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `second` may follow `lead` in a valid sequence: a continuation byte, narrowed for the
// leads whose range would otherwise admit overlong forms, surrogates or values above U+10FFFF.
inline bool mayFollowLead(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return (second & 0xC0) == 0x80;
  }
}

// How many bytes at the end of `s` are a valid sequence that `s` cuts off, one that more bytes
// could still complete: a lead byte and the continuation bytes after it, fewer than the lead
// needs. 0 when `s` ends with a whole character, or with bytes that no later byte can make valid.
// Everything before the cut-off tail decodes the same whatever follows it.
inline std::size_t cutOffTailLength(std::string_view s) {
  // A cut-off sequence is its lead byte and at most two continuation bytes.
  for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto byte = static_cast<unsigned char>(s[s.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;
    if (sequenceLength(byte) <= back) return 0;  // complete, or not a lead byte at all
    if (back >= 2 && !mayFollowLead(byte, static_cast<unsigned char>(s[s.size() - back + 1])))
      return 0;
    return back;
  }
  return 0;
}

// How many characters `s` holds, each byte that does not begin a valid sequence counting as one
// (as decode() reads it).
inline std::size_t countCodePoints(std::string_view s) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : decode(s.substr(i)).size;
    ++count;
  }
  return count;
}

// Appends the UTF-8 form of a valid code point.
inline void append(std::string& out, char32_t r) {
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

}  // namespace skelmar::utf8
