#include "render/control_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar::render {
namespace {

TEST(RenderControlCharacters, ShowsControlsInCaretNotation) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"\x1B[2J\x1B]0;title\x07", "^[[2J^[]0;title^G"},
      {"progress 50%\rdone", "progress 50%^Mdone"},
      {std::string("\x00\x01\x08\x0B\x0C\x1A\x1C\x1D\x1E\x1F", 10), "^@^A^H^K^L^Z^\\^]^^^_"},
      {"del\x7F", "del^?"},
      {"tab\tand\nline feed stay", "tab\tand\nline feed stay"},
      // C1 controls as UTF-8: U+0080, U+0085, U+009B (CSI), U+009F.
      {"\xC2\x80|\xC2\x85|\xC2\x9B"
       "31m|\xC2\x9F",
       "^[@|^[E|^[[31m|^[_"},
      // The same values as raw bytes outside any valid sequence.
      {"\x9B"
       "31m\x80\x9F",
       "^[[31m^[@^[_"},
      // Continuation bytes 0x80..0x9F inside valid characters are left alone: "✓", "─", "€".
      {"\xE2\x9C\x93 \xE2\x94\x80 \xE2\x82\xAC", "\xE2\x9C\x93 \xE2\x94\x80 \xE2\x82\xAC"},
      // Not controls: U+00A0, U+FFFD, an emoji, and invalid bytes outside 0x80..0x9F.
      {"\xC2\xA0\xEF\xBF\xBD\xF0\x9F\x98\x80\xFF\xC3\xA0\xC0",
       "\xC2\xA0\xEF\xBF\xBD\xF0\x9F\x98\x80\xFF\xC3\xA0\xC0"},
      // A cut-off "✓" is two invalid bytes: 0xE2 stays, 0x9C is shown.
      {"\xE2\x9C!", "\xE2^[\\!"},
      {"\xC2", "\xC2"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(makeControlsVisible(c.in), c.out) << c.out;
}

TEST(RenderControlCharacters, EveryC0ControlButTabAndLineFeedIsReplaced) {
  for (int b = 0; b < 0x20; ++b) {
    const std::string in(1, static_cast<char>(b));
    const std::string shown = makeControlsVisible(in);
    if (b == '\t' || b == '\n') {
      EXPECT_EQ(shown, in);
    } else {
      EXPECT_EQ(shown, "^" + std::string(1, static_cast<char>(b + 0x40))) << b;
    }
  }
}

TEST(RenderControlCharacters, AppendsToWhatIsThere) {
  std::string out = "x";
  appendControlsVisible(out, "\r");
  EXPECT_EQ(out, "x^M");
}

}  // namespace
}  // namespace skelmar::render
