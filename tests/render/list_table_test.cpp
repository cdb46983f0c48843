#include "render/list_table.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/list_stream.h"
#include "platform/output.h"
#include "render/table.h"
#include "render/truncate.h"

namespace skelmar::render {
namespace {

constexpr ListColumn kMessageColumns[] = {
    {"TID", "tid"},
    {"TITLE", "title", false, 30},
    {"APPLICATION", "application"},
    {"READ", "is_read", true},
    {"CREATED", "created_at"},
};
constexpr ListColumn kKeyColumns[] = {
    {"TID", "tid"},
    {"NAME", "name"},
    {"TOKEN", "token", false, 20, "", "..."},
    {"ACTIVE", "is_active", true},
    {"CREATED", "created_at"},
};

// The table of a reply fed in pieces of `piece` bytes (0: whole), or the error.
std::string tableOf(std::string_view reply, std::span<const ListColumn> columns,
                    std::size_t piece = 0) {
  platform::StringOutput out;
  ListTable table(out, columns);
  json::ListStream list(table);
  if (piece == 0) piece = reply.size();
  for (std::size_t at = 0; at < reply.size(); at += piece)
    list.feed(reply.substr(at, piece));
  if (Status s = list.finish(); !s) return "error: " + s.error().message() + out.text();
  EXPECT_EQ(out.text(), "") << "nothing is written before the table is printed";
  table.print();
  return out.text();
}

// Members in any order and repeated, nested values in a shown column with their keys out of
// order and repeated, a null entry, a status member that is not a boolean, a title cut inside a
// character, a tab and a line break in a cell, a member no column shows.
constexpr std::string_view kMessages = R"([{"tid":"m1","title":"Hello","application":"app","is_read":true,"created_at":"2026-01-01T00:00:00Z"}, null,
 {"title":"A title of exactly thirty b..","tid":"m\u00e92","is_read":"true","created_at":1700000000,"application":{"z":[1,{"b":null,"a":"x y"}],"a":{},"z":0.00001}},
 {"tid":"m3","title":"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9","application":["tab\tin","line\nbreak"],"is_read":false,"created_at":null,"extra":{"deep":[[[]]]}},
 {"tid":"m4","tid":"m4b","title":1e21,"is_read":1}])";
constexpr std::string_view kKeys = R"([{"tid":"k1","name":"laptop","token":"sk_0123456789abcdefghij","is_active":true,"created_at":"x"},{"token":"short","name":{"b":2,"a":1}}])";

TEST(RenderListTable, PrintsTheCellsOfEachEntry) {
  EXPECT_EQ(tableOf(kMessages, kMessageColumns),
      "TID     TITLE                          APPLICATION           READ  CREATED\n"
      "───     ─────                          ───────────           ────  ───────\n"
      "m1      Hello                          app                   ✓     2026-01-01T00:00:00Z\n"
      "<nil>   <nil>                          <nil>                 ✗     <nil>\n"
      "mé2     A title of exactly thirty b..  map[a:map[] z:1e-05]  ✗     1.7e+09\n"
      "m3      ééééééééééééé\303...              [tab                  in line\n"
      "break]  ✗                              <nil>\n"
      "m4b     1e+21                          <nil>  ✗  <nil>\n");
  EXPECT_EQ(tableOf(kKeys, kKeyColumns),
      "TID    NAME          TOKEN                    ACTIVE  CREATED\n"
      "───    ────          ─────                    ──────  ───────\n"
      "k1     laptop        sk_0123456789abcd......  ✓       x\n"
      "<nil>  map[a:1 b:2]  short...                 ✗       <nil>\n");
}

TEST(RenderListTable, ATableFedInPiecesIsTheTableOfTheWholeReply) {
  for (const auto& [reply, columns] : {std::pair{kMessages, std::span(kMessageColumns)},
                                       std::pair{kKeys, std::span(kKeyColumns)}}) {
    const std::string whole = tableOf(reply, columns);
    for (std::size_t piece = 1; piece < reply.size(); ++piece)
      ASSERT_EQ(tableOf(reply, columns, piece), whole) << "pieces of " << piece;
  }
}

TEST(RenderListTable, CellsRepeatedFromTheRowAbovePrintAsTheirOwn) {
  // Enough rows for the kept cells to fill more than one block, most cells the same as the one
  // above them, now and then a different one.
  constexpr int kRows = 200'000;
  std::string reply = "[";
  std::string rows;
  const auto padded = [](std::string cell, std::size_t width) {
    return cell + std::string(width - cell.size(), ' ');
  };
  for (int i = 0; i < kRows; ++i) {
    // Runs of rows that repeat the row above whole, empty cells now and then.
    const std::string tid = i % 5000 >= 100 && i % 5000 < 200 ? "t" : "t" + std::to_string(i);
    const std::string title = i % 1000 == 999   ? "a title that is cut at thirty bytes"
                              : i % 1000 == 500 ? ""
                                                : "same";
    const bool read = i % 7000 < 3500;
    reply += (i > 0 ? "," : "") + std::string(R"({"tid":")") + tid + R"(","title":")" + title +
             R"(","is_read":)" + (read ? "true" : "false") + "}";
    rows += padded(tid, 9) + padded(title.substr(0, 27) + (title.size() > 30 ? "..." : ""), 32) +
            "<nil>        " + (read ? "\xE2\x9C\x93" : "\xE2\x9C\x97") + "     <nil>\n";
  }
  reply += "]";
  const std::string header =
      "TID      TITLE                           APPLICATION  READ  CREATED\n"
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80      "
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
      "                           "
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80  "
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80  "
      "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
      "\xE2\x94\x80\n";
  const std::string table = tableOf(reply, kMessageColumns, 4096);
  ASSERT_EQ(table.size(), header.size() + rows.size());
  EXPECT_EQ(table.substr(0, header.size()), header);
  EXPECT_TRUE(table.substr(header.size()) == rows) << "the rows differ";
}

// Rows of every kind mixed: rows of short plain texts, status marks, booleans, nulls and missing
// members (most of them the same as the cell or the row above), and now and then a cell of
// another kind (a number, wide characters, a tab or a line break, a text around the length that
// a one-byte header holds), so that rows of the common kind come before and after all the others
// and columns end and begin again. The table is the one printTable() lines up from the same cells.
TEST(RenderListTable, RowsOfEveryKindMixedAreLinedUpAsTheirCells) {
  std::mt19937 random(7);
  const auto pick = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
  const char* const members[] = {"tid", "title", "application", "is_read", "created_at"};
  const std::string shortTexts[] = {"a", "", "app_001", "m_00000001", "2026-01-01T00:00:00Z"};
  std::string reply = "[";
  std::vector<std::array<std::string, 5>> rows;
  std::string entry;
  for (int i = 0; i < 4000; ++i) {
    if (i > 0) reply += ",";
    if (i > 0 && pick(6) == 0) {  // the entry above again
      reply += entry;
      rows.push_back(rows.back());
      continue;
    }
    std::array<std::string, 5> cells;
    entry = "{";
    for (std::size_t c = 0; c < 5; ++c) {
      std::string value;  // as JSON; none: missing
      std::string& cell = cells[c];
      if (c == 3) {
        const unsigned kind = pick(4);
        value = kind == 0 ? "true" : kind == 1 ? "false" : kind == 2 ? "1" : "";
        cell = kind == 0 ? "\xE2\x9C\x93" : "\xE2\x9C\x97";
      } else {
        const unsigned kind = pick(40);
        if (kind == 0) {
          cell = "<nil>";
        } else if (kind == 1) {
          value = "null";
          cell = "<nil>";
        } else if (kind == 2) {
          value = pick(2) == 0 ? "true" : "false";
          cell = value;
        } else if (kind == 3) {
          value = std::to_string(pick(100000));
          cell = value;
        } else if (kind == 4) {
          value = "\"\\u00e9t\u00e9\"";
          cell = "\xC3\xA9t\xC3\xA9";
        } else if (kind == 5) {
          value = pick(2) == 0 ? "\"a\\tb\"" : "\"line\\nbreak\"";
          cell = value == "\"a\\tb\"" ? "a\tb" : "line\nbreak";
        } else if (kind == 6) {
          cell = std::string(60 + pick(6), 'x');  // 60 to 65 bytes
          value = "\"" + cell + "\"";
        } else {
          cell = shortTexts[pick(kind < 20 ? 2 : 5)];
          value = "\"" + cell + "\"";
        }
        if (c == 1) cell = truncate(cell, 30);
      }
      if (value.empty()) continue;
      if (entry.size() > 1) entry += ",";
      entry += "\"" + std::string(members[c]) + "\":" + value;
    }
    entry += "}";
    reply += entry;
    rows.push_back(cells);
  }
  reply += "]";
  platform::StringOutput expected;
  const std::string_view titles[] = {"TID", "TITLE", "APPLICATION", "READ", "CREATED"};
  printTable(expected, titles, [&rows](auto&& row) {
    for (const auto& cells : rows) {
      const std::string_view views[] = {cells[0], cells[1], cells[2], cells[3], cells[4]};
      row(std::span<const std::string_view>(views));
    }
  });
  EXPECT_TRUE(tableOf(reply, kMessageColumns, 1000) == expected.text()) << "the tables differ";
}

TEST(RenderListTable, AReplyInvalidAtItsVeryEndGivesOnlyTheError) {
  const std::string cut(kMessages.substr(0, kMessages.size() - 1));
  const struct {
    std::string reply, error;
  } cases[] = {
      {cut, "error: unexpected end of JSON input"},
      {cut + "]]", "error: invalid character ']' after top-level value"},
      {cut + "] x", "error: invalid character 'x' after top-level value"},
      {cut + ", 7]", "error: cannot decode number into an object"},
      {cut + ", {\"tid\":\"\\x\"}]", "error: invalid character 'x' in string escape code"},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}})
      EXPECT_EQ(tableOf(c.reply, kMessageColumns, piece), c.error) << "pieces of " << piece;
  }
}

}  // namespace
}  // namespace skelmar::render
