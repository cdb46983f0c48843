#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skelmar::render {

// What lining a cell up in its column needs to know of its text.
struct CellSize {
  std::size_t bytes = 0;
  std::size_t width = 0;   // UTF-8 code points, each byte of an invalid sequence as one
  bool separated = false;  // holds a byte that ends a cell or a line: '\t', '\n', '\v' or '\f'
};

namespace detail {

// Whether every byte of the text is ASCII from 13 up: each is one character, none a separator
// (the bytes below 13 are left to the slower count, which tells separators from other controls).
inline bool allPlain(std::string_view text) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  if (n >= 16) {
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi8(13);
    // As signed bytes, those from 0x80 are negative: one comparison flags them with the low ones.
    auto plain16 = [&](const char* at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      return _mm_movemask_epi8(_mm_cmplt_epi8(bytes, limit)) == 0;
    };
    for (std::size_t i = 0; i + 16 <= n; i += 16)
      if (!plain16(p + i)) return false;
    return plain16(p + n - 16);  // the last, partly read already
#endif
  }
  if (n >= 4) {
    // Four or eight bytes at a time, the last ones overlapping: a byte from 0x80 has its top bit
    // set, and one below 13 sets the top bit of (byte - 13) without having it itself.
    constexpr std::uint32_t kOnes = 0x01010101u;
    constexpr std::uint32_t kHigh = 0x80808080u;
    auto plain4 = [](const char* at) {
      std::uint32_t w;
      std::memcpy(&w, at, 4);
      return ((w | ((w - kOnes * 13) & ~w)) & kHigh) == 0;
    };
    for (std::size_t i = 0; i + 4 <= n; i += 4)
      if (!plain4(p + i)) return false;
    return plain4(p + n - 4);
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (b >= 0x80 || b < 13) return false;
  }
  return true;
}

// The size of a cell's text that allPlain() refused, counted a byte at a time.
CellSize countCellSize(std::string_view text);

}  // namespace detail

// The size of a cell's text, read once.
inline CellSize sizeOfCell(std::string_view text) {
  if (detail::allPlain(text)) return {text.size(), text.size(), false};
  return detail::countCellSize(text);
}

}  // namespace skelmar::render
