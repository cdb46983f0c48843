/*
 * Checks conversion between UTF-8 and UTF-16 in both directions. Valid text must survive
 * unchanged, and malformed input must give U+FFFD without stopping the conversion.
 */
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skelmar::platform {
namespace {

TEST(Utf16, ValidTextRoundTrips) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00.
  const std::vector<Case> cases = {
      {"", u""},
      {"config.json", u"config.json"},
      {"C:\\Users\\J\xC3\xBCrgen", u"C:\\Users\\J\u00FCrgen"},            // two bytes
      {"\xE2\x94\x80\xE2\x9C\x93 \xE6\x97\xA5", u"\u2500\u2713 \u65E5"},  // three bytes
      {"\xF0\x9F\x98\x80!", u"\U0001F600!"},                              // a surrogate pair
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\uFFFF\U0010FFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(Utf16, InvalidInputBecomesReplacementCharacters) {
  // The literal is split because b is a hex digit and would otherwise become part of the \xFF
  // escape.
  EXPECT_EQ(utf8ToUtf16("a\xFF"
                        "b"),
            u"a\uFFFDb");
  EXPECT_EQ(utf8ToUtf16("\xC3"), u"\uFFFD");                      // cut off
  EXPECT_EQ(utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t{0xD83D}) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(utf16ToUtf8(u"x" + std::u16string(1, char16_t{0xDE00})), "x\xEF\xBF\xBD");
  EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}),
            "\xEF\xBF\xBD\xEF\xBF\xBD");  // a pair in the wrong order
}

}  // namespace
}  // namespace skelmar::platform
