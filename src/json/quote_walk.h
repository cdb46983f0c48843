#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skelmar::json::detail {

#if defined(__SSE2__)
// The quotes of a text, in order, found 64 bytes at a time: finding the next one does not wait for
// the one before to have been found, so the quotes of a short string follow one another at the
// pace of a bit operation instead of a read of memory each. It also tells whether the bytes
// walked past are all plain string content (ASCII from 0x20, no backslash) apart from the quotes.
// It reads whole blocks of 64 bytes only: one that would reach past the text's end stops it.
class QuoteWalk {
 public:
  // Walks from `p`, which lies at least 64 bytes before `end`.
  QuoteWalk(const char* p, const char* end) : base_(p), end_(end) { load(); }

  // The next quote, or null when the walk has to stop (a block left with a byte that is not
  // plain, or one reaching past the end).
  [[gnu::always_inline]] const char* next() {
    while (quotes_ == 0)
      if (!advance()) return nullptr;
    const char* const quote = base_ + std::countr_zero(quotes_);
    quotes_ &= quotes_ - 1;
    return quote;
  }

  // Takes the next two quotes when they are the ones at `first` and `second`, in the block at
  // hand; else takes nothing.
  [[gnu::always_inline]] bool takeTwo(const char* first, const char* second) {
    // The quotes of the block up to `second` must be exactly those two.
    const auto from = static_cast<std::uint64_t>(first - base_);
    const auto to = static_cast<std::uint64_t>(second - base_);
    if (from > to || to >= 64) return false;  // (a place before the block counts as far after it)
    const std::uint64_t upTo = (std::uint64_t{2} << to) - 1;
    if ((quotes_ & upTo) != ((std::uint64_t{1} << from) | (std::uint64_t{1} << to))) return false;
    quotes_ &= ~upTo;
    return true;
  }

  // Whether every byte from the walk's start up to `last` (included) that next() did not give is
  // plain; `last` is at or after the last quote given.
  bool plainThrough(const char* last) {
    while (last - base_ >= 64)
      if (quotes_ != 0 || !advance()) return false;
    const auto k = static_cast<unsigned>(last - base_);
    const std::uint64_t upTo = k == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << k) - 1;
    return ((odd_ | quotes_) & upTo) == 0;
  }

 private:
  // Leaves a block whose every byte lies inside what is walked.
  [[gnu::always_inline]] bool advance() {
    if (odd_ != 0) return false;
    base_ += 64;
    if (end_ - base_ < 64) return false;
    load();
    return true;
  }

  void load() {
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i belowSpace = _mm_set1_epi8(0x1F);
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base_));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base_ + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base_ + 32));
    const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base_ + 48));
    quotes_ = mask(_mm_cmpeq_epi8(b0, quote)) | mask(_mm_cmpeq_epi8(b1, quote)) << 16 |
              mask(_mm_cmpeq_epi8(b2, quote)) << 32 | mask(_mm_cmpeq_epi8(b3, quote)) << 48;
    // Plain or a quote: from 0x20 up as a signed byte (so below 0x80), and not the backslash.
    auto plain = [&](__m128i bytes) {
      return _mm_andnot_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpgt_epi8(bytes, belowSpace));
    };
    const __m128i all =
        _mm_and_si128(_mm_and_si128(plain(b0), plain(b1)), _mm_and_si128(plain(b2), plain(b3)));
    odd_ = 0;
    if (_mm_movemask_epi8(all) != 0xFFFF) {
      odd_ = ~(mask(plain(b0)) | mask(plain(b1)) << 16 | mask(plain(b2)) << 32 |
               mask(plain(b3)) << 48);
    }
  }
  static std::uint64_t mask(__m128i bytes) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes)));
  }

  const char* base_;          // the block's first byte
  const char* end_;           // the text's
  std::uint64_t quotes_ = 0;  // of the block, those not given yet
  std::uint64_t odd_ = 0;     // of the block, the bytes that are neither plain nor quotes
};
#endif

}  // namespace skelmar::json::detail
