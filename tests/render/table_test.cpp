#include "render/table.h"

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace skelmar::render
