#include "render/column_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/utf8.h"

namespace skelmar::render {
namespace {

struct Case {
  std::string in, out;
};

// The same text through the two passes alone, which never write early.
std::string laidOut(const std::string& in) {
  ColumnLayout layout;
  layout.measure(in);
  layout.endMeasure();
  std::string out;
  layout.write(in, out);
  return out;
}

// The same again, each cell given on its own with the separator that ends it (the way a table
// gives its cells).
std::string laidOutByCells(const std::string& in) {
  ColumnLayout layout;
  std::string out;
  for (int pass = 0; pass < 2; ++pass) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      if (std::string_view("\t\v\n\f").find(in[i]) == std::string_view::npos) continue;
      const std::string_view cell = std::string_view(in).substr(begin, i - begin);
      pass == 0 ? layout.measure(cell, in[i]) : layout.write(cell, out, in[i]);
      begin = i + 1;
    }
    const std::string_view rest = std::string_view(in).substr(begin);
    pass == 0 ? layout.measure(rest) : layout.write(rest, out);
    if (pass == 0) layout.endMeasure();
  }
  return out;
}

void expectAligned(const Case& c) {
  EXPECT_EQ(laidOut(c.in), c.out) << c.in;
  // Whether the text comes whole or a cell at a time never matters.
  EXPECT_EQ(laidOutByCells(c.in), c.out) << c.in;
}

TEST(RenderColumnLayout, PadsEachColumnToItsWidestCellPlusTwo) {
  const Case cases[] = {
      {"a\tb\tc\naaa\tbb\tc\n", "a    b   c\naaa  bb  c\n"},
      // The last cell of a line is never padded, however long.
      {"a\tlong last cell\nbbbb\tx\n", "a     long last cell\nbbbb  x\n"},
      // Empty cells are padded like any other; an empty last cell adds nothing.
      {"\tx\nabc\t\n", "     x\nabc  \n"},
      {"\t\t\n", "    \n"},
      // Vertical tabs end cells just as tabs do.
      {"a\vb\nccc\vd\n", "a    b\nccc  d\n"},
      // Text after the last line break is the last line, written without one.
      {"a\tb\nccc", "a  b\nccc"},
      {"a\tb", "a  b"},
      // A tab at the very end leaves no cell after it: "a" is that line's last cell.
      {"xx\ty\na\t", "xx  y\na"},
      {"", ""},
      {"\n", "\n"},
  };
  for (const Case& c : cases)
    expectAligned(c);
}

TEST(RenderColumnLayout, ColumnBlocksEndAtALineWithFewerCells) {
  const Case cases[] = {
      // Column 0 spans all three lines; column 1 is two blocks, split by the middle line.
      {"a\tb\tc\nxxxx\ty\nq\tlonger\tz\n", "a     b  c\nxxxx  y\nq     longer  z\n"},
      // A line without a tab ends every block: the lines after it are aligned afresh.
      {"aaaa\tb\nplain\nc\td\n", "aaaa  b\nplain\nc  d\n"},
      {"a\tb\n\nccc\td\n", "a  b\n\nccc  d\n"},
      // Nested blocks: column 2 only where three tab-ended cells follow each other.
      {"1\t2\t3\tend\n1\t22\t333\tend\n1\t2\n1\t2\t3\tend\n",
       "1  2   3    end\n1  22  333  end\n1  2\n1  2  3  end\n"},
  };
  for (const Case& c : cases)
    expectAligned(c);
}

TEST(RenderColumnLayout, FormFeedEndsTheLineAndEveryColumnBlock) {
  // Without the form feed both lines would share column 0 (width 5).
  expectAligned({"a\tb\fccc\td\n", "a  b\nccc  d\n"});
  expectAligned({"a\tb\nccc\td\n", "a    b\nccc  d\n"});
}

TEST(RenderColumnLayout, CountsCodePointsNotBytesOrDisplayColumns) {
  const Case cases[] = {
      {"\xE2\x9C\x93\tx\nab\ty\n", "\xE2\x9C\x93   x\nab  y\n"},  // "✓" is one
      {"\xE6\x97\xA5\xE6\x9C\xAC\tx\nabc\ty\n",                   // "日本" is two
       "\xE6\x97\xA5\xE6\x9C\xAC   x\nabc  y\n"},
      {"\xF0\x9F\x98\x80\tx\nab\ty\n", "\xF0\x9F\x98\x80   x\nab  y\n"},  // one, four bytes
      // Each byte of an invalid sequence is one: a cut-off "✓", stray continuation bytes, an
      // encoded surrogate, an overlong form.
      {"\xE2\x9C\tx\nabc\ty\n", "\xE2\x9C   x\nabc  y\n"},
      {"\x80\x80\x80\tx\nab\ty\n", "\x80\x80\x80  x\nab   y\n"},
      {"\xED\xA0\x80\tx\nab\ty\n", "\xED\xA0\x80  x\nab   y\n"},
      {"\xC0\xAF\tx\nabc\ty\n", "\xC0\xAF   x\nabc  y\n"},
      // 0xFF is one more byte that begins no sequence: tabs and line ends after it still count.
      {"a\xFF\tb\xFF\tc\nxxxxxx\td\n", "a\xFF      b\xFF  c\nxxxxxx  d\n"},
  };
  for (const Case& c : cases)
    expectAligned(c);
}

// The widest cell of a column block that may set its width: all of them when padding to the widest
// costs no more than the budget, else the widest of the widest group of widths of one bit width
// (0; 1; 2-3; 4-7; ...) that does, else none.
std::size_t widestWithinBudget(const std::vector<std::size_t>& widths, std::uint64_t budget) {
  const auto cost = [&widths](std::size_t width) {
    std::uint64_t padding = 0;
    for (std::size_t w : widths)
      padding += w <= width ? width - w : 0;
    return padding;
  };
  std::size_t chosen = 0;
  for (unsigned bits = 0; bits <= 64; ++bits) {
    std::size_t widest = 0;
    bool any = false;
    for (std::size_t w : widths) {
      if (static_cast<unsigned>(std::bit_width(w)) != bits) continue;
      any = true;
      widest = std::max(widest, w);
    }
    if (!any) continue;
    if (cost(widest) > budget) break;
    chosen = widest;
  }
  return chosen;
}

// The rules, straight from their statement: all text at once, lines of cells, and for each column
// its blocks of consecutive lines that have a tab-ended cell there; a line without a tab or a
// line ended by '\f' ends everything before it. A block's padding budget is what its lines lend
// it: each line an equal share of its bytes to each of its columns. `bounded` false: as if the
// budget were endless.
std::string referenceAlignment(const std::string& in, bool bounded = true) {
  struct Line {
    std::vector<std::string> cells{std::string()};
    bool ended = false;
    bool formFeed = false;
    std::uint64_t bytes = 0;  // separators included
  };
  std::vector<Line> lines(1);
  for (char c : in) {
    Line& line = lines.back();
    ++line.bytes;
    if (c == '\t' || c == '\v') {
      line.cells.emplace_back();
    } else if (c == '\n' || c == '\f') {
      line.ended = true;
      line.formFeed = c == '\f';
      lines.emplace_back();
    } else {
      line.cells.back() += c;
    }
  }
  // A tab at the very end leaves no cell after it.
  if (lines.back().cells.size() > 1 && lines.back().cells.back().empty())
    lines.back().cells.pop_back();
  auto width = [](const std::string& cell) {
    std::size_t points = 0;
    for (std::size_t i = 0; i < cell.size();
         i += utf8::decode(std::string_view(cell).substr(i)).size)
      ++points;
    return points;
  };
  std::string out;
  std::size_t groupBegin = 0;
  for (std::size_t end = 0; end < lines.size(); ++end) {
    const bool groupEnds = end + 1 == lines.size() || lines[end].formFeed ||
                           (lines[end].ended && lines[end].cells.size() == 1);
    if (!groupEnds) continue;
    // pad[line][column]: the spaces after that cell
    std::vector<std::vector<std::size_t>> pad(end + 1);
    for (std::size_t column = 0;; ++column) {
      bool any = false;
      for (std::size_t first = groupBegin; first <= end;) {
        if (lines[first].cells.size() < column + 2) {
          ++first;
          continue;
        }
        any = true;
        std::size_t last = first;
        std::vector<std::size_t> widths;
        std::uint64_t budget = 0;
        for (; last <= end && lines[last].cells.size() >= column + 2; ++last) {
          widths.push_back(width(lines[last].cells[column]));
          budget += ColumnLayout::kPaddingPerByte * lines[last].bytes /
                    (lines[last].cells.size() - 1);
        }
        const std::size_t widest =
            widestWithinBudget(widths, bounded ? budget : UINT64_MAX);
        for (std::size_t l = first; l < last; ++l) {
          pad[l].resize(column + 1);
          const std::size_t w = width(lines[l].cells[column]);
          pad[l][column] = w <= widest ? widest + 2 - w : 2;
        }
        first = last;
      }
      if (!any) break;
    }
    for (std::size_t l = groupBegin; l <= end; ++l) {
      const Line& line = lines[l];
      for (std::size_t i = 0; i < line.cells.size(); ++i) {
        out += line.cells[i];
        if (i + 1 < line.cells.size()) out.append(pad[l][i], ' ');
      }
      if (line.ended) out += '\n';
    }
    groupBegin = end + 1;
  }
  return out;
}

TEST(RenderColumnLayout, AgreesWithTheRulesOnRandomText) {
  const std::string pieces[] = {"a",  "bb", "\xC3\xA9", "\xE2\x9C\x93", "\xE2", " ",  "\t",
                                "\t", "\t", "\v",       "\n",           "\n",   "\f", "\xFF"};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string in;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i)
      in += pieces[random() % std::size(pieces)];
    const std::string expected = referenceAlignment(in);
    ASSERT_EQ(laidOut(in), expected) << ::testing::PrintToString(in);
    ASSERT_EQ(laidOutByCells(in), expected) << ::testing::PrintToString(in);
  }
  // A text far longer than the first buffers, so that cells meet their ends.
  std::string in;
  while (in.size() < 300000) {
    const int cells = 2 + static_cast<int>(random() % 4);
    for (int cell = 0; cell < cells; ++cell) {
      for (int n = static_cast<int>(random() % 6); n > 0; --n)
        in += pieces[random() % 4];
      in += cell + 1 < cells ? "\t" : "\n";
    }
  }
  const std::string expected = referenceAlignment(in);
  EXPECT_EQ(laidOut(in), expected);
  EXPECT_EQ(laidOutByCells(in), expected);
}

TEST(RenderColumnLayout, AgreesWithTheRulesOnRandomTextWithAFewWideCells) {
  // Mostly short cells and now and then a long one, so that the padding budget decides many of
  // the widths.
  std::mt19937 random(11);
  int bounded = 0;
  for (int round = 0; round < 300; ++round) {
    std::string in;
    for (int lines = 1 + static_cast<int>(random() % 80); lines > 0; --lines) {
      const int cells = 1 + static_cast<int>(random() % 4);
      for (int cell = 0; cell < cells; ++cell) {
        const bool wide = random() % 24 == 0;
        // "é" makes a cell's bytes outnumber its width.
        for (auto n = random() % (wide ? 600 : 4); n > 0; --n)
          in += random() % 8 == 0 ? "\xC3\xA9" : "a";
        in += cell + 1 < cells ? (random() % 50 == 0 ? "\v" : "\t") : "\n";
      }
    }
    const std::string expected = referenceAlignment(in);
    bounded += expected != referenceAlignment(in, false);
    ASSERT_EQ(laidOut(in), expected) << ::testing::PrintToString(in);
    ASSERT_EQ(laidOutByCells(in), expected) << ::testing::PrintToString(in);
  }
  EXPECT_GT(bounded, 30);  // the rounds where the budget changed what is printed
}

TEST(RenderColumnLayout, ManyColumnsOnOneLine) {
  // A value full of tabs makes one line with many columns.
  std::string in, expected;
  for (int i = 0; i < 100000; ++i) {
    in += "c\t";
    expected += "c  ";
  }
  in += "end\n";
  expected += "end\n";
  EXPECT_EQ(laidOut(in), expected);
}

}  // namespace
}  // namespace skelmar::render
