#include "support/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar {
namespace {

TEST(Utf8, CountsCodePointsAsDecodeReadsThem) {
  struct Case {
    std::string text;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"plain", 5},
      {"caf\xC3\xA9", 4},                   // é: two bytes, one character
      {"\xE2\x94\x80\xF0\x9F\x98\x80", 2},  // U+2500, U+1F600
      {"\xFF\xFE", 2},                      // each stray byte counts once
      {"\xC3", 1},                          // a cut-off sequence at the end
      {"\xE2\x94x", 3},                     // cut off inside: lead, continuation, "x"
      {"\xC0\xAF", 2},                      // an overlong form
      {"\xED\xA0\x80", 3},                  // a surrogate
      {std::string("a\0b", 3), 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(utf8::countCodePoints(c.text), c.count) << c.text;
}

}  // namespace
}  // namespace skelmar
