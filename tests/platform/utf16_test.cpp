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

TEST(Utf16, CompleteLengthKeepsOnlyASequenceThatCanStillComplete) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  // Cut after each byte: the length up to the last whole character.
  const std::vector<std::size_t> complete = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10};
  for (std::size_t cut = 0; cut <= text.size(); ++cut)
    EXPECT_EQ(completeUtf8Length(text.substr(0, cut)), complete[cut]) << "cut at " << cut;

  // Bytes that no continuation can make valid are not held back.
  for (const std::string bad : {"x\x80", "x\xFF", "x\xC0", "x\xC1", "x\xF5", "x\xE0\x80",
                                "x\xED\xA0", "x\xF0\x80", "x\xF4\x90", "x\xC3\xA9\xA9"})
    EXPECT_EQ(completeUtf8Length(bad), bad.size()) << testing::PrintToString(bad);
  // The narrowed second bytes that can still complete are.
  for (const std::string good : {"x\xE0\xA0", "x\xED\x9F", "x\xF0\x90\x80", "x\xF4\x8F"})
    EXPECT_EQ(completeUtf8Length(good), 1u) << testing::PrintToString(good);
}

}  // namespace
}  // namespace skelmar::platform
