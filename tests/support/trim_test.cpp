#include "support/trim.h"

#include <gtest/gtest.h>

namespace skelmar {
namespace {

TEST(TrimSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"  key\n", "key"},
      {"\xc2\x85\xc2\xa0key\xe3\x80\x80\xe2\x80\xa8", "key"},  // NEL, NBSP / ideographic, LS
      {"\xe2\x80\x8a"
       "a b\tc"
       "\xe2\x80\x80",
       "a b\tc"},                              // hair space, en quad
      {"\xe2\x80\x8bkey", "\xe2\x80\x8bkey"},  // zero-width space is not white space
      {"key\xff", "key\xff"},
      {"\xa0key\xa0", "\xa0key\xa0"},  // a lone byte A0 is not NBSP
      {" \xe2\x80", "\xe2\x80"},       // a cut-off character at the end stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(trimSpace(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace skelmar
