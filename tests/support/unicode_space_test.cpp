#include "support/unicode_space.h"

#include <gtest/gtest.h>

namespace skelmar {
namespace {

TEST(UnicodeSpace, IsTheWhiteSpacePropertyExactly) {
  for (char32_t r :
       {U'\t', U'\n', U'\v', U'\f', U'\r', U' ', U'\u0085', U'\u00A0', U'\u1680', U'\u2000',
        U'\u2005', U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'})
    EXPECT_TRUE(isUnicodeSpace(r)) << std::hex << static_cast<unsigned>(r);
  // Neighbours of the ranges, and look-alikes outside the property: the zero-width space, the
  // Mongolian vowel separator, the byte-order mark and the replacement character.
  for (char32_t r :
       {U'\b', U'\x0E', U'\x1F', U'!', U'\u0084', U'\u0086', U'\u009F', U'\u00A1', U'\u1FFF',
        U'\u200B', U'\u180E', U'\u2027', U'\u202A', U'\u2060', U'\uFEFF', U'\uFFFD', U'\U00013000'})
    EXPECT_FALSE(isUnicodeSpace(r)) << std::hex << static_cast<unsigned>(r);
}

}  // namespace
}  // namespace skelmar
