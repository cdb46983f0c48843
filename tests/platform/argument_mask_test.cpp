/*
 * Checks maskWord(), which overwrites a value in place inside a command line. The text is passed
 * as a mutable span, so its length stays the same and each unit of a match becomes one x.
 */
#include "platform/argument_mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skelmar::platform {
namespace {

TEST(ArgumentMask, MasksTheValueOnlyWhereItIsAWholeArgument) {
  struct Case {
    std::string line;
    std::string masked;
  };
  // A match must be bounded by blanks, quotes or the ends of the line: sk_live_12, xsk_live_1 and
  // --k=sk_live_1 keep their text.
  const std::vector<Case> cases = {
      {"skelmar.exe auth sk_live_1", "skelmar.exe auth xxxxxxxxx"},
      {"skelmar.exe auth \"sk_live_1\"", "skelmar.exe auth \"xxxxxxxxx\""},
      {"skelmar.exe\tconfig set api_key sk_live_1 ", "skelmar.exe\tconfig set api_key xxxxxxxxx "},
      {"sk_live_1 x sk_live_1", "xxxxxxxxx x xxxxxxxxx"},
      {"skelmar.exe auth sk_live_12 xsk_live_1 --k=sk_live_1",
       "skelmar.exe auth sk_live_12 xsk_live_1 --k=sk_live_1"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    maskWord(std::span<char>(line), std::string_view("sk_live_1"));
    EXPECT_EQ(line, c.masked) << c.line;
  }
}

TEST(ArgumentMask, WorksOnWideTextAndIgnoresAnEmptyValue) {
  std::u16string line = u"skelmar.exe auth \"cl\u00E9 \U0001F511\"";
  maskWord(std::span<char16_t>(line), std::u16string_view(u"cl\u00E9 \U0001F511"));
  EXPECT_EQ(line, u"skelmar.exe auth \"xxxxxx\"");  // one x for each UTF-16 unit

  // An empty value masks nothing, even between two spaces.
  std::u16string untouched = u"a  b";
  maskWord(std::span<char16_t>(untouched), std::u16string_view());
  EXPECT_EQ(untouched, u"a  b");
}

}  // namespace
}  // namespace skelmar::platform
