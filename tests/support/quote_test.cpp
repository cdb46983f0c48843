#include "support/quote.h"

#include <gtest/gtest.h>

namespace skelmar {
namespace {

TEST(QuoteText, EscapesWhatCannotBeShownAndKeepsTheRest) {
  struct Case {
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

TEST(QuoteChar, UsesSingleQuotes) {
  EXPECT_EQ(quoteChar("x"), "'x'");
  EXPECT_EQ(quoteChar("'"), R"('\'')");
  EXPECT_EQ(quoteChar("\""), "'\"'");
  EXPECT_EQ(quoteChar("\n"), R"('\n')");
}

}  // namespace
}  // namespace skelmar
