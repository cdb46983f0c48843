#include "render/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace skelmar::render {
namespace {

constexpr const char* kDate = "2024-01-02T03:04:05Z";

using Row = std::vector<std::string_view>;

std::string printed(std::vector<std::string_view> titles, const std::vector<Row>& rows) {
  platform::StringOutput out;
  printTable(out, titles, [&rows](auto&& row) {
    for (const Row& r : rows)
      row(std::span<const std::string_view>(r));
  });
  return out.text();
}

std::string messageTable(const std::vector<Row>& rows) {
  return printed({"TID", "TITLE", "APPLICATION", "READ", "CREATED"}, rows);
}

TEST(RenderTable, AlignsTheHeaderTheUnderlineAndTheRows) {
  EXPECT_EQ(
      messageTable({{"m1", "Hello", "app", "✓", kDate}, {"message-2", "", "<nil>", "✗", "<nil>"}}),
      "TID        TITLE  APPLICATION  READ  CREATED\n"
      "───        ─────  ───────────  ────  ───────\n"
      "m1         Hello  app          ✓     2024-01-02T03:04:05Z\n"
      "message-2         <nil>        ✗     <nil>\n");
}

TEST(RenderTable, WorkedWidthExampleOfTheMessageList) {
  EXPECT_EQ(messageTable({{"m1", "Hello", "app", "✓", kDate}}),
            "TID  TITLE  APPLICATION  READ  CREATED\n"
            "───  ─────  ───────────  ────  ───────\n"
            "m1   Hello  app          ✓     2024-01-02T03:04:05Z\n");
}

TEST(RenderTable, HeaderIsUpperCaseAndUnderlinedOnePerCharacter) {
  // "név": four bytes, three characters
  EXPECT_EQ(printed({"tid", "n\xC3\xA9v"}, {{"a", "b"}}),
            "TID  N\xC3\xA9V\n"
            "───  ───\n"
            "a    b\n");
}

TEST(RenderTable, ATabInACellShiftsTheRestOfItsRow) {
  // The row's fifth column forms a block of its own.
  EXPECT_EQ(messageTable({{"m1", "Hel\tlo", "app", "✓", kDate}}),
            "TID  TITLE  APPLICATION  READ  CREATED\n"
            "───  ─────  ───────────  ────  ───────\n"
            "m1   Hel    lo           app   ✓  2024-01-02T03:04:05Z\n");
}

TEST(RenderTable, ALineBreakInACellSplitsItsRow) {
  EXPECT_EQ(messageTable({{"m1", "Hel\nlo", "app", "✓", kDate}}),
            "TID  TITLE  APPLICATION  READ  CREATED\n"
            "───  ─────  ───────────  ────  ───────\n"
            "m1   Hel\n"
            "lo   app  ✓  2024-01-02T03:04:05Z\n");
}

TEST(RenderTable, ALineBreakInTheFirstCellStartsTheColumnsAfresh) {
  EXPECT_EQ(messageTable({{"m1", "Hello", "app", "✓", kDate},
                          {"m\n2", "Hi", "app", "✗", kDate},
                          {"m3", "Greetings", "app", "✓", kDate}}),
            "TID  TITLE  APPLICATION  READ  CREATED\n"
            "───  ─────  ───────────  ────  ───────\n"
            "m1   Hello  app          ✓     2024-01-02T03:04:05Z\n"
            "m\n"
            "2   Hi         app  ✗  2024-01-02T03:04:05Z\n"
            "m3  Greetings  app  ✓  2024-01-02T03:04:05Z\n");
}

TEST(RenderTable, ALongTableIsWrittenWhole) {
  // Far more than one write's worth of text: every row arrives, aligned, in order.
  std::vector<std::string> tids;
  for (int i = 0; i < 20000; ++i)
    tids.push_back(std::to_string(i));
  std::vector<Row> rows;
  std::string expected =
      "TID    TITLE  APPLICATION  READ  CREATED\n"
      "───    ─────  ───────────  ────  ───────\n";
  for (const std::string& tid : tids) {
    rows.push_back({tid, "t", "a", "✗", "c"});
    expected += tid + std::string(7 - tid.size(), ' ') + "t      a            ✗     c\n";
  }
  EXPECT_EQ(messageTable(rows), expected);
}

TEST(RenderTable, AHugeCellAndItsPaddingGoOutInSlicesInOrder) {
  // A cell of 100,000 characters (200,000 bytes) pads the header rows and the other rows of its
  // column with about as many spaces; all of it arrives in order, none of it in one piece.
  struct Slices : platform::Output {
    void write(std::string_view s) override {
      text.append(s);
      largest = std::max(largest, s.size());
    }
    std::string text;
    std::size_t largest = 0;
  } out;
  std::string huge;
  for (int i = 0; i < 100'000; ++i)
    huge += "\xC3\xA9";
  const std::vector<Row> rows = {{"m1", huge, "a", huge}, {"m2", "t", "b", "c"}};
  printTable(out, std::vector<std::string_view>{"TID", "TITLE", "APPLICATION", "READ"},
             [&rows](auto&& row) {
               for (const Row& r : rows)
                 row(std::span<const std::string_view>(r));
             });
  const std::string pad(100'002 - 5, ' ');
  EXPECT_EQ(out.text, "TID  TITLE" + pad + "APPLICATION  READ\n" + "───  ─────" + pad +
                          "───────────  ────\n" + "m1   " + huge + "  a            " + huge + "\n" +
                          "m2   t" + std::string(100'001, ' ') + "b            c\n");
  EXPECT_LE(out.largest, std::size_t{1} << 16);
}

TEST(RenderTable, ALongNameAmongManyShortOnesStillSetsItsColumn) {
  // Two hundred one-letter cells padded to one of 60 letters: far more padding than text, but
  // nothing an ordinary listing does not show.
  const std::string longName(60, 'n');
  std::vector<Row> rows = {{"m0", "t", longName, "✓", kDate}};
  std::string expected =
      "TID  TITLE  APPLICATION" + std::string(51, ' ') + "READ  CREATED\n" +
      "───  ─────  ───────────" + std::string(51, ' ') + "────  ───────\n" + "m0   t      " +
      longName + "  ✓     " + kDate + "\n";
  for (int i = 0; i < 200; ++i) {
    rows.push_back({"m1", "t", "a", "✗", kDate});
    expected += "m1   t      a" + std::string(61, ' ') + "✗     " + kDate + "\n";
  }
  EXPECT_EQ(messageTable(rows), expected);
}

TEST(RenderTable, AHugeCellDoesNotWidenItsColumnForAllTheOthers) {
  // One TID of 100,000 characters among 2,000 of one: padding every row to it would print 200 MB.
  // It is written whole, followed by two spaces; the others line up as if it were not there.
  const std::string huge(100'000, 'x');
  std::vector<Row> rows = {{huge, "t", "a", "✓", "c"}};
  for (int i = 0; i < 2000; ++i)
    rows.push_back({"m", "t", "a", "✗", "c"});
  std::string expected =
      "TID  TITLE  APPLICATION  READ  CREATED\n"
      "───  ─────  ───────────  ────  ───────\n" +
      huge + "  t      a            ✓     c\n";
  for (int i = 0; i < 2000; ++i)
    expected += "m    t      a            ✗     c\n";
  const std::string out = messageTable(rows);
  ASSERT_EQ(out.size(), expected.size());
  EXPECT_EQ(out, expected);
}

// The cells and separators of a table, header and underline included.
std::size_t textBytes(const std::vector<std::string_view>& titles, const std::vector<Row>& rows) {
  std::size_t bytes = 0;
  for (std::string_view title : titles)
    bytes += title.size() + 1 + 3 * title.size() + 1;
  for (const Row& row : rows)
    for (std::string_view cell : row)
      bytes += cell.size() + 1;
  return bytes;
}

TEST(RenderTable, PaddingIsBoundedByTheTextHoweverTheWidthsAreChosen) {
  const std::vector<std::string_view> titles = {"TID", "TITLE", "APPLICATION", "READ", "CREATED"};
  std::deque<std::string> texts;  // the cells' text, kept in place for the rows' views
  const auto cell = [&texts](std::size_t width) -> std::string_view {
    return texts.emplace_back(width, 'w');
  };
  struct Shape {
    const char* name;
    std::vector<Row> rows;
  };
  std::vector<Shape> shapes;
  {
    // Empty cells under one row as wide as a budget could ever allow.
    Shape s{"empty rows under one wide row", {{cell(999), cell(999), cell(999), cell(999), ""}}};
    for (int i = 0; i < 3000; ++i)
      s.rows.push_back({"", "", "", "", ""});
    shapes.push_back(std::move(s));
  }
  {
    // A staircase: every width from 1 to 2^14 by doubling, each followed by many narrow rows,
    // so that each group of widths only just fits or only just fails.
    Shape s{"a staircase of widths", {}};
    for (std::size_t width = 1; width <= (1u << 14); width *= 2) {
      s.rows.push_back({cell(width), cell(width), "a", "✓", cell(width)});
      for (int i = 0; i < 200; ++i)
        s.rows.push_back({"m", "", "a", "✗", ""});
    }
    shapes.push_back(std::move(s));
  }
  {
    // Widths rising by one on every line.
    Shape s{"rising widths", {}};
    for (std::size_t width = 0; width < 2000; ++width)
      s.rows.push_back({cell(width), "", cell(width / 2), "", ""});
    shapes.push_back(std::move(s));
  }
  for (const Shape& shape : shapes) {
    const std::string out = printed(titles, shape.rows);
    const std::size_t text = textBytes(titles, shape.rows);
    const std::size_t cells = (shape.rows.size() + 2) * (titles.size() - 1);
    // Every byte of text is there; each tab became two spaces or more.
    EXPECT_GE(out.size(), text) << shape.name;
    EXPECT_LE(out.size(), text + ColumnLayout::kPaddingPerByte * text + 2 * cells) << shape.name;
  }
}

}  // namespace
}  // namespace skelmar::render

namespace skelmar::render {
namespace {

// Rows given with their cells' sizes are laid out as the cells themselves would be, whatever the
// rows hold: separators inside cells, rows of other lengths, cells long enough to go out on their
// own, all mixed with ordinary rows.
TEST(RenderTable, RowsGivenWithTheirSizesAreLaidOutAsTheirCellsWouldBe) {
  const std::string pool[] = {"",         "a",          "bb",  "\xC3\xA9\xC3\xA9", "m_0001",
                              "\xE2\x9C\x93", "tab\there", "two\nlines", "v\vt",  "f\ff",
                              "\xFF",     std::string(70'000, 'w'), std::string(300, 'p'),
                              "2026-01-01T00:00:00Z"};
  std::mt19937 random(7);
  for (int table = 0; table < 200; ++table) {
    std::vector<std::vector<std::string_view>> rows(random() % 30);
    for (auto& row : rows) {
      const std::size_t cells = random() % 10 == 0 ? random() % 7 : 5;
      for (std::size_t i = 0; i < cells; ++i)
        row.push_back(pool[random() % (random() % 3 == 0 ? std::size(pool) : 5)]);
    }
    const std::vector<std::string_view> titles = {"TID", "TITLE", "APP", "READ", "CREATED"};
    platform::StringOutput plain, sized;
    Table byCells(plain, titles), bySizes(sized, titles);
    const auto sizesOf = [](const std::vector<std::string_view>& row) {
      std::vector<CellSize> sizes;
      for (std::string_view cell : row)
        sizes.push_back(sizeOfCell(cell));
      return sizes;
    };
    for (const auto& row : rows) {
      byCells.measure(row);
      bySizes.measure(row, sizesOf(row));
    }
    byCells.endMeasure();
    bySizes.endMeasure();
    for (const auto& row : rows) {
      byCells.write(row);
      bySizes.write(row, sizesOf(row));
    }
    byCells.finish();
    bySizes.finish();
    ASSERT_EQ(sized.text(), plain.text()) << "table " << table;
  }
}

}  // namespace
}  // namespace skelmar::render
