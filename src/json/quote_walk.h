#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace skelmar::json::detail {

#if defined(__SSE2__)
// The quotes of a text found 64 bytes at a time, for a reader that checks every byte outside its
// strings itself: it asks for the quote that closes a string, and the walk tells it from the
// block's mask at the pace of a bit operation instead of a read of memory a byte. It also tells
// whether the bytes walked past are all plain string content (ASCII from 0x20, no backslash) or
// quotes. It reads whole blocks of 64 bytes, each followed by 64 more bytes of text at least: a
// block without them stops it (so that a reader is never near the end right after a quote).
class QuoteWalk {
 public:
  // Walks from `p`, which lies at least 128 bytes before `end`.
  QuoteWalk(const char* p, const char* end) : base_(p), end_(end) { load(); }

  // The first quote after `q` (at or after the walk's block), or null when the walk has to stop
  // first: a block left behind with a byte that is neither plain nor a quote, or one too near
  // the end.
  [[gnu::always_inline]] const char* after(const char* q) {
    auto from = static_cast<std::size_t>(q - base_) + 1;
    while (from >= 64) {
      if (!advance()) return nullptr;
      from -= 64;
    }
    std::uint64_t left = quotes_ & (~std::uint64_t{0} << from);
    while (left == 0) {
      if (!advance()) return nullptr;
      left = quotes_;
    }
    return base_ + std::countr_zero(left);
  }

  // Whether every byte from the walk's start up to `last` (included) is plain or a quote.
  [[gnu::always_inline]] bool plainThrough(const char* last) {
    while (last - base_ >= 64)
      if (!advance()) return false;
    const auto k = static_cast<unsigned>(last - base_);
    const std::uint64_t upTo = k == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << k) - 1;
    return (odd_ & upTo) == 0;
  }

 private:
  // Leaves a block whose every byte lies inside what is walked.
  [[gnu::always_inline]] bool advance() {
    if (odd_ != 0) return false;
    base_ += 64;
    if (end_ - base_ < 128) return false;
    load();
    return true;
  }

  [[gnu::always_inline]] void load() {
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
  std::uint64_t quotes_ = 0;  // of the block
  std::uint64_t odd_ = 0;     // of the block, the bytes that are neither plain nor quotes
};
#endif

}  // namespace skelmar::json::detail
