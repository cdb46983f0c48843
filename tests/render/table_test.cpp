#include "render/table.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar::render {
namespace {

constexpr const char* kDate = "2024-01-02T03:04:05Z";

class RenderTable : public ::testing::Test {
 protected:
  void messageHeader() { table.header({"TID", "TITLE", "APPLICATION", "READ", "CREATED"}); }

  platform::StringOutput out;
  Table table{out};
};

TEST_F(RenderTable, AlignsTheHeaderTheUnderlineAndTheRows) {
  messageHeader();
  table.row({"m1", "Hello", "app", "✓", kDate});
  table.row({"message-2", "", "<nil>", "✗", "<nil>"});
  EXPECT_EQ(out.text(), "");  // held until the flush
  table.flush();
  EXPECT_EQ(out.text(),
            "TID        TITLE  APPLICATION  READ  CREATED\n"
            "───        ─────  ───────────  ────  ───────\n"
            "m1         Hello  app          ✓     2024-01-02T03:04:05Z\n"
            "message-2         <nil>        ✗     <nil>\n");
}

TEST_F(RenderTable, WorkedWidthExampleOfTheMessageList) {
  messageHeader();
  table.row({"m1", "Hello", "app", "✓", kDate});
  table.flush();
  EXPECT_EQ(out.text(),
            "TID  TITLE  APPLICATION  READ  CREATED\n"
            "───  ─────  ───────────  ────  ───────\n"
            "m1   Hello  app          ✓     2024-01-02T03:04:05Z\n");
}

TEST_F(RenderTable, HeaderIsUpperCaseAndUnderlinedOnePerCharacter) {
  table.header({"tid", "n\xC3\xA9v"});  // "név": four bytes, three characters
  table.row({"a", "b"});
  table.flush();
  EXPECT_EQ(out.text(),
            "TID  N\xC3\xA9V\n"
            "───  ───\n"
            "a    b\n");
}

TEST_F(RenderTable, ATabInACellShiftsTheRestOfItsRow) {
  messageHeader();
  table.row({"m1", "Hel\tlo", "app", "✓", kDate});
  table.flush();
  // The row's fifth column forms a block of its own.
  EXPECT_EQ(out.text(),
            "TID  TITLE  APPLICATION  READ  CREATED\n"
            "───  ─────  ───────────  ────  ───────\n"
            "m1   Hel    lo           app   ✓  2024-01-02T03:04:05Z\n");
}

TEST_F(RenderTable, ALineBreakInACellSplitsItsRow) {
  messageHeader();
  table.row({"m1", "Hel\nlo", "app", "✓", kDate});
  table.flush();
  EXPECT_EQ(out.text(),
            "TID  TITLE  APPLICATION  READ  CREATED\n"
            "───  ─────  ───────────  ────  ───────\n"
            "m1   Hel\n"
            "lo   app  ✓  2024-01-02T03:04:05Z\n");
}

TEST_F(RenderTable, ALineBreakInTheFirstCellWritesTheTableSoFar) {
  messageHeader();
  table.row({"m1", "Hello", "app", "✓", kDate});
  table.row({"m\n2", "Hi", "app", "✗", kDate});
  const std::string beforeBreak =
      "TID  TITLE  APPLICATION  READ  CREATED\n"
      "───  ─────  ───────────  ────  ───────\n"
      "m1   Hello  app          ✓     2024-01-02T03:04:05Z\n"
      "m\n";
  EXPECT_EQ(out.text(), beforeBreak);
  table.row({"m3", "Greetings", "app", "✓", kDate});
  table.flush();
  EXPECT_EQ(out.text(), beforeBreak +
                            "2   Hi         app  ✗  2024-01-02T03:04:05Z\n"
                            "m3  Greetings  app  ✓  2024-01-02T03:04:05Z\n");
}

}  // namespace
}  // namespace skelmar::render
