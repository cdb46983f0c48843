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
namespace detail {

// Copies or compares n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), as two words that may overlap.
template <class Word>
[[gnu::always_inline]] inline void copyEnds(char* to, const char* from, std::size_t n) {
  Word head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}
template <class Word>
[[gnu::always_inline]] inline bool sameEnds(const char* a, const char* b, std::size_t n) {
  Word a1, a2, b1, b2;
  std::memcpy(&a1, a, sizeof a1);
  std::memcpy(&a2, a + n - sizeof a2, sizeof a2);
  std::memcpy(&b1, b, sizeof b1);
  std::memcpy(&b2, b + n - sizeof b2, sizeof b2);
  return ((a1 ^ b1) | (a2 ^ b2)) == 0;
}
struct Bytes16 {
  char bytes[16];
};

}  // namespace detail

// Copies n bytes from `from` to `to` (which do not overlap).
[[gnu::always_inline]] inline void copy(char* to, const char* from, std::size_t n) {
  if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n >= 16) {
    detail::copyEnds<detail::Bytes16>(to, from, n);
  } else if (n >= 8) {
    detail::copyEnds<std::uint64_t>(to, from, n);
  } else if (n >= 4) {
    detail::copyEnds<std::uint32_t>(to, from, n);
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
  if (n >= 8) return detail::sameEnds<std::uint64_t>(a, b, n);
  if (n >= 4) return detail::sameEnds<std::uint32_t>(a, b, n);
  if (n >= 2) return detail::sameEnds<std::uint16_t>(a, b, n);
  return n == 0 || a[0] == b[0];
}

}  // namespace skelmar::bytes
