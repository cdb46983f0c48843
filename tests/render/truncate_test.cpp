#include "render/truncate.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar::render {
namespace {

TEST(RenderTruncate, CutsBytesAndEndsWithThreeDots) {
  const std::string thirty(30, 't');
  const std::string thirtyOne = "0123456789abcdefghijklmnopqrstu";
  // "é" (C3 A9) as the 27th and 28th bytes: the cut keeps only its first byte.
  const std::string split = std::string(26, 'a') + "\xC3\xA9" + "bbb";
  const struct {
    std::string in;
    std::size_t maxLen;
    std::string out;
  } cases[] = {
      {thirty, 30, thirty},
      {thirtyOne, 30, "0123456789abcdefghijklmnopq..."},
      {split, 30, std::string(26, 'a') + "\xC3" + "..."},
      {"serial-number-12345678", 20, "serial-number-123..."},
      {"exactly-twenty-bytes", 20, "exactly-twenty-bytes"},
      {"", 0, ""},
      {"abcd", 3, "..."},
      {"abc", 3, "abc"},
      // No room for text below three bytes, and never longer than maxLen.
      {"abc", 2, ".."},
      {"abc", 1, "."},
      {"abc", 0, ""},
      {"ab", 2, "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(truncate(c.in, c.maxLen), c.out) << c.in << " " << c.maxLen;
    EXPECT_LE(truncate(c.in, c.maxLen).size(), c.maxLen);
    std::string inPlace = c.in;
    truncateInPlace(inPlace, c.maxLen);
    EXPECT_EQ(inPlace, c.out) << c.in << " " << c.maxLen;
  }
}

}  // namespace
}  // namespace skelmar::render
