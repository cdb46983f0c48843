#include "support/quote.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/utf8.h"

namespace skelmar {
namespace {

TEST(QuoteText, EscapesWhatCannotBeShownAndKeepsTheRest) {
  struct Case {
    // std::string and not a C string, since one input begins with a NUL byte and needs its length
    // of 3 given.
    std::string in, out;
  } cases[] = {
      {"", R"("")"},
      {"nosuch", R"("nosuch")"},
      {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
      {"a\tb\nc\rd\x07\x0b\x0c\x08", R"("a\tb\nc\rd\a\v\f\b")"},
      {std::string("\x00\x1b\x7f", 3), R"("\x00\x1b\x7f")"},
      {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80\""},
      {"\xc2\x85\xc2\xa0\xe2\x80\xa8\xef\xbb\xbf", R"("\u0085\u00a0\u2028\ufeff")"},
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},
      {"\xff\xc3(\xed\xa0\x80", R"("\xff\xc3(\xed\xa0\x80")"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(quoteText(c.in), c.out) << c.out;
}

// Whether a code point shows as itself depends on its general category alone.
TEST(QuoteText, EscapesEveryCodePointThatIsNoLetterMarkNumberPunctuationOrSymbol) {
  const char32_t escaped[] = {
      0x200E,  0x202E,   0x2066,             // bidirectional controls
      0x061C,  0x180E,   0x00AD,  0x2060,    // other format characters
      0xE0001, 0xE0020,  0xE0041, 0xE007F,   // tag characters
      0x2003,  0x3000,   0x2029,             // separators other than the ASCII blank
      0xE000,  0x10FFFD,                     // private use
      0x0378,  0xFFFF,   0xE01F0, 0x10FFFF,  // unassigned
  };
  for (char32_t r : escaped) {
    std::string in;
    utf8::append(in, r);
    char hex[16];
    std::snprintf(hex, sizeof hex, r < 0x10000 ? "\\u%04x" : "\\U%08x", static_cast<unsigned>(r));
    EXPECT_EQ(quoteText(in), "\"" + std::string(hex) + "\"")
        << std::hex << static_cast<unsigned>(r);
  }
  const char32_t shown[] = {
      'a',    0x00E9,  0x4E2D, 0x20000, 0xAC00,  // letters, two of them inside ranges of the data
      0x0301, 0x0903,                            // marks
      0x0663, 0x2167,                            // numbers
      0x00BF, 0x2014,                            // punctuation
      0x20AC, 0x1F600, 0x2713,                   // symbols
  };
  for (char32_t r : shown) {
    std::string in;
    utf8::append(in, r);
    EXPECT_EQ(quoteText(in), "\"" + in + "\"") << std::hex << static_cast<unsigned>(r);
  }
}

// Only the quote that encloses the text is escaped: ' gets a backslash here, " does not.
TEST(QuoteChar, UsesSingleQuotes) {
  EXPECT_EQ(quoteChar("x"), "'x'");
  EXPECT_EQ(quoteChar("'"), R"('\'')");
  EXPECT_EQ(quoteChar("\""), "'\"'");
  EXPECT_EQ(quoteChar("\n"), R"('\n')");
}

}  // namespace
}  // namespace skelmar
