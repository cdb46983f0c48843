#include <gtest/gtest.h>

#include <string>

#include "json/scanner.h"

namespace skelmar::json::detail {
namespace {

TEST(JsonScanner, BlocksOfPlainTextEndWhereTheBytewiseRuleEndsThem) {
  // Every byte value at every place of a block: the block test and skipPlain agree with
  // isPlainStringByte.
  for (int b = 0; b < 256; ++b) {
    const bool plain = isPlainStringByte(static_cast<char>(b));
    for (std::size_t at = 0; at < 40; ++at) {
      std::string text(40, 'a');
      text[at] = static_cast<char>(b);
      const char* const begin = text.data();
      EXPECT_EQ(skipPlain(begin, begin + text.size()), begin + (plain ? text.size() : at))
          << "byte " << b << " at " << at;
#if defined(__SSE2__)
      if (at < 16) {
        EXPECT_EQ(notPlain16(begin), plain ? 0u : 1u << at) << "byte " << b << " at " << at;
      }
#endif
    }
  }
}

}  // namespace
}  // namespace skelmar::json::detail
