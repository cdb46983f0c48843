#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/list_stream.h"
#include "platform/large_block.h"
#include "platform/output.h"
#include "render/cell_size.h"
#include "render/table.h"
#include "render/value_printer.h"
#include "support/short_bytes.h"

namespace skelmar::render {

// One column of a listing: its title and how the cell comes from the entry's member.
struct ListColumn {
  std::string_view title;
  std::string_view member;
  bool statusMark = false;       // "✓" for the boolean true, "✗" otherwise
  std::size_t shortenTo = 0;     // when not 0, the rendered value is cut to this many bytes
  std::string_view prefix = "";  // text before the value (a webhook's "/wh/")
  std::string_view suffix = "";  // text after it (an API key's "...")
};

// A listing made from the entries of a list reply as they are read: each entry's cells are made
// once, measured and kept (the cells, not the entry), and the aligned table is written by print()
// once the reply has turned out to be a list. Nothing reaches `out` before print(). At most 64
// columns.
class ListTable final : public json::ChosenMembers {
 public:
  ListTable(platform::Output& out, std::span<const ListColumn> columns);

  // The header, the underline and a row for each entry, in order.
  void print();

  std::span<const std::string_view> members() const override { return members_; }
  void entry(std::span<const json::MemberValue> values) override;

 private:
  // A block of kept cells: room of its own, or the text of one long cell taken over whole.
  struct Block {
    platform::LargeBlock room;
    std::size_t size = 0;
    std::string whole;
    const char* data() const { return room ? room.data() : whole.data(); }
    std::size_t length() const { return room ? size : whole.size(); }
  };
  // Where print() writes the rows of printCommonRows(): the table's buffer, while it is open.
  struct Lines {
    char* out = nullptr;  // where the next row goes
    char* end = nullptr;
    const std::size_t* widths = nullptr;  // of the columns
    std::size_t rowBytes = 0;             // the room a row may take
  };
  bool keepCommonRow(std::span<const json::MemberValue> values);
  [[gnu::noinline]] void keepRow(std::span<const json::MemberValue> values);
  bool printCommonRows(const char*& at, const char* end, Lines& lines);
  void openLines(Lines& lines);
  void closeLines(Lines& lines);
  [[gnu::noinline]] bool makeCell(std::size_t i, const json::MemberValue& value);
  std::string_view shortened(std::size_t i, std::string_view text);
  void keepEach(std::uint64_t same);
  void keepMark(char mark);
  void keep(std::string_view cell, const CellSize& size);
  void keepWhole(std::string& cell, const CellSize& size);
  static char* writeHeader(char* p, const CellSize& size);
  void release(Block& block);

  std::span<const ListColumn> columns_;
  Table table_;
  std::vector<std::string_view> members_;  // each member a column shows, once
  // How each column makes its cell.
  struct Way {
    std::size_t slot;       // its member's place in members_
    std::size_t shortenTo;  // ListColumn's
    bool textOnly;          // a string is its cell as it is, or shortened (no prefix or suffix)
    bool mark;              // a status column
    bool plainAround;       // its prefix and suffix are plain text
    std::size_t keptOfCut;  // what a text shortened keeps before "...", when shortenTo >= 3
  };
  std::vector<Way> ways_;
  std::uint64_t allColumns_;          // a bit for each column
  std::vector<std::string> made_;     // per column, a cell made from the value
  std::vector<std::string> printed_;  // per column, a list or an object as printed
  std::vector<std::string_view> views_;
  std::vector<CellSize> sizes_;
  // Per column, the cell of the last row that was kept as its own (in kept_, whose blocks never
  // move), when it is short enough to be compared.
  // (An aggregate, so that an array of them is not filled before it is used; Above() is none.)
  struct Above {
    const char* text;  // none: not known
    std::uint32_t bytes;
    std::uint32_t width;  // plus one, or 0 for a cell that holds a separator
    bool is(const char* cell, std::size_t n) const {
      return text != nullptr && bytes == n && bytes::same(text, cell, n);
    }
    CellSize size() const { return {bytes, width == 0 ? 0 : width - std::size_t{1}, width == 0}; }
  };
  std::vector<Above> aboveRows_;  // room for two rows of them:
  Above* above_;                  // the cells above the next row
  Above* next_;                   // and, while a common row is kept, the cells it leaves
  // Where `bytes` more can be written in the last block, or in a new one when it lacks the room.
  char* roomFor(std::size_t bytes) {
    if (static_cast<std::size_t>(roomEnd_ - room_) >= bytes && room_ != nullptr) return room_;
    return newRoom(bytes);
  }
  char* newRoom(std::size_t bytes);
  // Bytes after the end of every kept cell that may be read (not used) by printCommonRows().
  static constexpr std::size_t kReadSlack = 32;
  // What was written in the room roomFor() gave ends at `end`.
  void used(char* end) { room_ = end; }
  void closeRoom();
  // The room left in the last block when it is one of room (the block's size is set when the
  // next one begins, or the printing does: closeRoom()), up to kReadSlack before its end.
  char* room_ = nullptr;
  char* roomEnd_ = nullptr;
  std::vector<Block> kept_;        // the cells of all rows, each after its header, in blocks
  std::vector<std::string> held_;  // per column while printing, a repeated cell of a block gone
  // Per column while printCommonRows() runs, what views_ and sizes_ hold, in short: the text of
  // the cell above, and its bytes and width; kNotShort as its bytes when the cell is not one of
  // fewer than kShortCell bytes without a separator (or there is none).
  struct Shown {
    const char* text;
    std::uint32_t bytes;
    std::uint32_t width;
  };
  static constexpr std::uint32_t kNotShort = ~std::uint32_t{0};
  std::vector<Shown> shown_;
};

}  // namespace skelmar::render
