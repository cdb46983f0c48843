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

TEST(Utf8, CutOffTailIsOnlyASequenceThatCanStillComplete) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  // Cut after each byte: the bytes after the last whole character.
  const std::size_t tail[] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3, 0};
  for (std::size_t cut = 0; cut <= text.size(); ++cut)
    EXPECT_EQ(utf8::cutOffTailLength(text.substr(0, cut)), tail[cut]) << "cut at " << cut;

  // Bytes that no continuation can make valid are no tail.
  for (const std::string bad :
       {"x\x80", "x\xFF", "x\xC0", "x\xC1", "x\xF5", "x\xE0\x80", "x\xED\xA0", "x\xF0\x80",
        "x\xF4\x90", "x\xC3\xA9\xA9", "\xE2\x82\xAC\x82"})
    EXPECT_EQ(utf8::cutOffTailLength(bad), 0u) << testing::PrintToString(bad);
  // The narrowed second bytes that can still complete are.
  for (const std::string good : {"x\xE0\xA0", "x\xED\x9F", "x\xF0\x90\x80", "x\xF4\x8F"})
    EXPECT_EQ(utf8::cutOffTailLength(good), good.size() - 1) << testing::PrintToString(good);
}

}  // namespace
}  // namespace skelmar
