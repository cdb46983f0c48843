#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Copying and comparing the short texts a listing is made of (keys, cells) without a call into
// the C library for each: up to 32 bytes are moved in a few loads and stores.
namespace skelmar::bytes {

// Copies n bytes from `from` to `to` (which do not overlap).
[[gnu::always_inline]] inline void copy(char* to, const char* from, std::size_t n) {
  if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n >= 16) {
    char head[16], tail[16];
    std::memcpy(head, from, 16);
    std::memcpy(tail, from + n - 16, 16);
    std::memcpy(to, head, 16);
    std::memcpy(to + n - 16, tail, 16);
  } else if (n >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// Whether the n bytes at a and at b are the same.
[[gnu::always_inline]] inline bool same(const char* a, const char* b, std::size_t n) {
#if defined(__SSE2__)
  if (n > 32) return std::memcmp(a, b, n) == 0;
  if (n > 16) {
    auto load = [](const char* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const __m128i equal = _mm_and_si128(_mm_cmpeq_epi8(load(a), load(b)),
                                        _mm_cmpeq_epi8(load(a + n - 16), load(b + n - 16)));
    return _mm_movemask_epi8(equal) == 0xFFFF;
  }
#else
  if (n > 16) return std::memcmp(a, b, n) == 0;
#endif
  if (n >= 8) {
    std::uint64_t a1, a2, b1, b2;
    std::memcpy(&a1, a, 8);
    std::memcpy(&a2, a + n - 8, 8);
    std::memcpy(&b1, b, 8);
    std::memcpy(&b2, b + n - 8, 8);
    return ((a1 ^ b1) | (a2 ^ b2)) == 0;
  }
  if (n >= 4) {
    std::uint32_t a1, a2, b1, b2;
    std::memcpy(&a1, a, 4);
    std::memcpy(&a2, a + n - 4, 4);
    std::memcpy(&b1, b, 4);
    std::memcpy(&b2, b + n - 4, 4);
    return ((a1 ^ b1) | (a2 ^ b2)) == 0;
  }
  if (n >= 2) {
    std::uint16_t a1, a2, b1, b2;
    std::memcpy(&a1, a, 2);
    std::memcpy(&a2, a + n - 2, 2);
    std::memcpy(&b1, b, 2);
    std::memcpy(&b2, b + n - 2, 2);
    return ((a1 ^ b1) | (a2 ^ b2)) == 0;
  }
  return n == 0 || a[0] == b[0];
}

}  // namespace skelmar::bytes
