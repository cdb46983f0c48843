#include "render/cell_size.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/utf8.h"

namespace skelmar::render {
namespace {

TEST(RenderCellSize, CountsCharactersAndFindsSeparators) {
  const struct {
    std::string text;
    std::size_t width;
    bool separated;
  } cases[] = {
      {"", 0, false},
      {"abc", 3, false},
      {std::string(40, 'x'), 40, false},
      {"\xE2\x9C\x93", 1, false},                      // ✓
      {std::string(17, 'a') + "\xC3\xA9", 18, false},  // é after a first block of plain bytes
      {"\xFF\xFE" + std::string(20, 'b'), 22, false},  // invalid bytes count one each
      {"\xE2\x9C", 2, false},                          // a character cut short
      {"a\tb", 3, true},
      {std::string(31, 'c') + "\n", 32, true},  // in the last, overlapping block
      {"\v", 1, true},
      {"\f" + std::string(9, 'd'), 10, true},
      {"\r\x01\x1f", 3, false},  // other controls end nothing
      {std::string(15, 'e') + "\x0c", 16, true},
  };
  for (const auto& c : cases) {
    const CellSize size = sizeOfCell(c.text);
    EXPECT_EQ(size.bytes, c.text.size()) << c.text;
    EXPECT_EQ(size.width, c.width) << c.text;
    EXPECT_EQ(size.separated, c.separated) << c.text;
  }
}

// Every length and every place of one byte of each kind: the blocks read many bytes at a time,
// and a byte they miss at any place would go uncounted.
TEST(RenderCellSize, AgreesWithACountByteByByteAtEveryLengthAndPlace) {
  const std::string odd[] = {"\t",
                             "\n",
                             "\v",
                             "\f",
                             "\r",
                             "\x0d",
                             "\x80",
                             "\xC3\xA9",
                             "\xF0\x9F\x98\x80",
                             "\x7F",
                             std::string(1, '\0')};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const std::string& byte : odd) {
        std::string text(length, 'q');
        text.insert(at, byte);
        const CellSize size = sizeOfCell(text);
        EXPECT_EQ(size.width, utf8::countCodePoints(text)) << length << " " << at;
        EXPECT_EQ(size.separated, text.find_first_of("\t\n\v\f") != std::string::npos)
            << length << " " << at;
      }
    }
  }
}

}  // namespace
}  // namespace skelmar::render
