#include "render/list_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "render/number_text.h"
#include "render/truncate.h"
#include "support/programming_error.h"
#include "support/short_bytes.h"

namespace skelmar::render {
namespace {

constexpr std::string_view kTrue = "\xE2\x9C\x93";   // ✓
constexpr std::string_view kFalse = "\xE2\x9C\x97";  // ✗
constexpr std::size_t kBlockBytes = platform::LargeBlock::kHugePageBytes;
// A cell this long is kept as a block of its own (its text taken over when it was made here).
constexpr std::size_t kWholeCellBytes = 1 << 20;
// A cell up to this long is compared with the one above it in its column: a repeated one is kept
// as a single byte (a long list of empty entries then takes less memory than its reply).
constexpr std::size_t kComparedBytes = 256;
// How a kept row begins: the row above again, or its first cell; how a kept cell begins: the cell
// above again, or its header (writeHeader).
constexpr char kSameRow = 0;
constexpr char kSameCell = 1;
constexpr std::size_t kLengthBase = 2;
// A cell shorter than this whose width is its length has a header of one byte.
constexpr std::size_t kShortCell = (0x80 - kLengthBase) >> 1;

std::vector<std::string_view> titlesOf(std::span<const ListColumn> columns) {
  std::vector<std::string_view> titles;
  for (const ListColumn& column : columns)
    titles.push_back(column.title);
  return titles;
}

constexpr std::size_t kHeaderBytes = 20;  // two lengths of seven bits a byte

char* writeLength(char* p, std::size_t n) {
  for (; n >= 0x80; n >>= 7)
    *p++ = static_cast<char>(0x80 | (n & 0x7F));
  *p++ = static_cast<char>(n);
  return p;
}

std::size_t readLength(const char*& p) {
  std::size_t n = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(*p++);
    n |= static_cast<std::size_t>(b & 0x7F) << shift;
    if (b < 0x80) return n;
  }
}

// A list or an object, as the program prints one.
std::string_view printNested(std::string& out, std::string_view text) {
  out.clear();
  // The text was read once already, whole and without a fault.
  if (!appendPrintedValue(out, text)) programmingError("a member read twice differs");
  return out;
}

}  // namespace

ListTable::ListTable(platform::Output& out, std::span<const ListColumn> columns)
    : columns_(columns),
      table_(out, titlesOf(columns)),
      made_(columns.size()),
      printed_(columns.size()),
      views_(columns.size()),
      sizes_(columns.size()),
      above_(columns.size()),
      held_(columns.size()) {
  if (columns.size() > 64) programmingError("a listing of more than 64 columns");
  for (const ListColumn& column : columns) {
    const auto known = std::find(members_.begin(), members_.end(), column.member);
    ways_.push_back({static_cast<std::size_t>(known - members_.begin()), column.shortenTo,
                     !column.statusMark && column.prefix.empty() && column.suffix.empty(),
                     column.statusMark,
                     detail::allPlain(column.prefix) && detail::allPlain(column.suffix)});
    if (known == members_.end()) members_.push_back(column.member);
  }
}

// The cell of column i, no status column, when it is not a string taken as it is (see entry()):
// the value's text (or "<nil>" for a missing member), shortened, with the column's prefix and
// suffix. Gives whether all of it is plain text.
bool ListTable::makeCell(std::size_t i, const json::MemberValue& value) {
  const ListColumn& column = columns_[i];
  std::string_view text = "<nil>";
  bool plain = true;
  if (value.present) {
    switch (value.kind) {
      case json::Kind::Null:
        break;
      case json::Kind::Boolean:
        text = value.truth ? "true" : "false";
        break;
      case json::Kind::Number:
        printed_[i].clear();
        appendNumberText(printed_[i], value.number);
        text = printed_[i];
        break;
      case json::Kind::String:
        text = value.text;
        plain = value.plain;
        break;
      case json::Kind::List:
      case json::Kind::Object:
        text = printNested(printed_[i], value.text);
        plain = false;
        break;
    }
  }
  const bool shorten = column.shortenTo != 0 && text.size() > column.shortenTo;
  if (!shorten && column.prefix.empty() && column.suffix.empty()) {
    views_[i] = text;
    return plain;
  }
  // The cell is made in one piece: prefix, what is kept of the value, suffix.
  const Cut cut = shorten ? cutFor(text.size(), column.shortenTo) : Cut{text.size(), {}};
  std::string& made = made_[i];
  made.resize(column.prefix.size() + cut.kept + cut.end.size() + column.suffix.size());
  char* p = made.data();
  for (std::string_view piece : {column.prefix, text.substr(0, cut.kept), cut.end, column.suffix}) {
    bytes::copy(p, piece.data(), piece.size());
    p += piece.size();
  }
  views_[i] = made;
  return plain && ways_[i].plainAround;
}

// A text of column i shortened (its column has no prefix or suffix).
std::string_view ListTable::shortened(std::size_t i, std::string_view text) {
  const Cut cut = cutFor(text.size(), columns_[i].shortenTo);
  std::string& made = made_[i];
  made.resize(cut.kept + cut.end.size());
  bytes::copy(made.data(), text.data(), cut.kept);
  bytes::copy(made.data() + cut.kept, cut.end.data(), cut.end.size());
  return made;
}

void ListTable::entry(std::span<const json::MemberValue> values) {
  // (The arrays are read through pointers of their own: the stores of views would make the
  // compiler read a member's pointer again each time.)
  const std::size_t columns = ways_.size();
  const Way* const ways = ways_.data();
  std::string_view* const views = views_.data();
  CellSize* const sizes = sizes_.data();
  Above* const above = above_.data();
  std::uint64_t same = 0;  // the columns whose cell is the one above
  std::size_t rowBytes = 0;
  bool wholeCell = false;  // a cell long enough to be kept as a block of its own
  for (std::size_t i = 0; i < columns; ++i) {
    // Most cells are a string member's text, taken as it is or shortened.
    const Way& way = ways[i];
    const json::MemberValue& value = values[way.slot];
    bool plain;
    if (way.textOnly && value.present && value.kind == json::Kind::String) {
      std::string_view text = value.text;
      if (text.size() > way.shortenTo && way.shortenTo != 0) text = shortened(i, text);
      views[i] = text;
      plain = value.plain;
    } else if (way.mark) {
      views[i] = value.present && value.kind == json::Kind::Boolean && value.truth ? kTrue : kFalse;
      plain = false;
    } else {
      plain = makeCell(i, value);
    }
    const std::string_view view = views[i];
    if (above[i].known && above[i].text.size() == view.size() &&
        bytes::same(above[i].text.data(), view.data(), view.size())) {
      sizes[i] = above[i].size;
      same |= std::uint64_t{1} << i;
      continue;
    }
    if (plain) {
      sizes[i] = {view.size(), view.size(), false};
    } else if (way.mark) {
      sizes[i] = {view.size(), 1, false};  // one character
    } else {
      sizes[i] = sizeOfCell(view);
    }
    rowBytes += kHeaderBytes + view.size();
    wholeCell = wholeCell || view.size() >= kWholeCellBytes;
  }
  table_.measure(views_, sizes_);
  if (same == (columns == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << columns) - 1)) {
    keepMark(kSameRow);
    return;
  }
  if (wholeCell) return keepEach(same);
  char* p = roomFor(rowBytes + columns);
  for (std::size_t i = 0; i < columns; ++i) {
    if ((same >> i) & 1) {
      *p++ = kSameCell;
      continue;
    }
    const std::string_view view = views[i];
    const CellSize size = sizes[i];
    if (size.width == size.bytes && !size.separated && size.bytes < kShortCell) {
      *p++ = static_cast<char>((size.bytes << 1) + kLengthBase);  // writeHeader's first byte alone
    } else {
      p = writeHeader(p, size);
    }
    bytes::copy(p, view.data(), view.size());
    above[i] = {view.size() <= kComparedBytes, std::string_view(p, view.size()), size};
    p += view.size();
  }
  used(p);
}

// Keeps the cells of a row one by one, a long one as a block of its own.
void ListTable::keepEach(std::uint64_t same) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if ((same >> i) & 1) {
      keepMark(kSameCell);
      continue;
    }
    if (views_[i].size() >= kWholeCellBytes) {
      // A cell made here is taken over; one that is still in the reply is copied.
      std::string copy;
      std::string& text = views_[i].data() == made_[i].data()      ? made_[i]
                          : views_[i].data() == printed_[i].data() ? printed_[i]
                                                                   : copy.assign(views_[i]);
      keepWhole(text, sizes_[i]);
      above_[i].known = false;
      continue;
    }
    keep(views_[i], sizes_[i]);
    const Block& block = kept_.back();
    above_[i] = {views_[i].size() <= kComparedBytes,
                 std::string_view(block.data() + block.size - views_[i].size(), views_[i].size()),
                 sizes_[i]};
  }
}

// Where `bytes` more can be written in the last block, or in a new one when it lacks the room.
char* ListTable::roomFor(std::size_t bytes) {
  if (kept_.empty() || !kept_.back().room || kept_.back().room.size() - kept_.back().size < bytes)
    kept_.emplace_back().room = platform::LargeBlock(std::max(kBlockBytes, bytes));
  return kept_.back().room.data() + kept_.back().size;
}

// Keeps a mark (one byte).
void ListTable::keepMark(char mark) {
  char* p = roomFor(1);
  *p = mark;
  used(p + 1);
}

// How a kept cell begins: (its length, twice, plus one when its size follows) plus kLengthBase;
// then, when its width is not its length or it holds a separator, 0 for a separator or else its
// width plus one. At most kHeaderBytes.
char* ListTable::writeHeader(char* p, const CellSize& size) {
  const bool sized = size.separated || size.width != size.bytes;
  p = writeLength(p, (size.bytes << 1 | (sized ? 1 : 0)) + kLengthBase);
  if (sized) p = writeLength(p, size.separated ? 0 : size.width + 1);
  return p;
}

// Keeps a cell after its header.
void ListTable::keep(std::string_view cell, const CellSize& size) {
  char* p = writeHeader(roomFor(kHeaderBytes + cell.size()), size);
  bytes::copy(p, cell.data(), cell.size());
  used(p + cell.size());
}

// Keeps a long cell as a block of its own, taking over its text: its header goes at the end of
// the last block, and whatever follows it begins a new one.
void ListTable::keepWhole(std::string& cell, const CellSize& size) {
  used(writeHeader(roomFor(kHeaderBytes), size));
  kept_.emplace_back().whole = std::move(cell);
  cell.clear();
}

// Gives back a block that holds only written rows; a cell of it that the next row repeats is
// copied first.
void ListTable::release(Block& block) {
  const char* const begin = block.data();
  const char* const end = begin + block.length();
  for (std::size_t c = 0; c < views_.size(); ++c) {
    if (views_[c].data() >= begin && views_[c].data() < end) {
      held_[c].assign(views_[c]);
      views_[c] = held_[c];
    }
  }
  block = Block();
}

void ListTable::print() {
  table_.endMeasure();
  const std::size_t columns = columns_.size();
  std::size_t column = 0;
  std::size_t written = 0;  // the blocks before this one hold only written rows
  for (std::size_t b = 0; b < kept_.size(); ++b) {
    const char* p = kept_[b].data();
    const char* end = p + kept_[b].length();
    while (p != end) {
      // Most cells are short plain text: a header of one byte, with an even length part.
      if (const auto first = static_cast<unsigned char>(*p);
          first >= kLengthBase && first < 0x80 && (first & 1) == 0 && p + 1 != end) {
        const std::size_t bytes = (first - kLengthBase) >> 1;
        sizes_[column] = {bytes, bytes, false};
        views_[column++] = std::string_view(p + 1, bytes);
        p += 1 + bytes;
      } else if (const std::size_t n = readLength(p); n == kSameRow) {
        column = columns;  // views_ and sizes_ still hold the row above
      } else if (n == kSameCell) {
        ++column;
      } else {
        CellSize& size = sizes_[column];
        size.bytes = (n - kLengthBase) >> 1;
        size.width = size.bytes;
        size.separated = false;
        if (((n - kLengthBase) & 1) != 0) {
          const std::size_t width = readLength(p);
          size.separated = width == 0;
          size.width = width == 0 ? 0 : width - 1;
        }
        if (p == end && size.bytes != 0) {
          // A long cell: the next block is its text.
          const std::string& whole = kept_[++b].whole;
          views_[column++] = whole;
          p = end = whole.data() + whole.size();
        } else {
          views_[column++] = std::string_view(p, size.bytes);
          p += size.bytes;
        }
      }
      if (column < columns) continue;
      table_.write(views_, sizes_);
      column = 0;
      for (; written < b; ++written)
        release(kept_[written]);  // a row may begin in one block and end in the next
    }
  }
  kept_.clear();
  table_.finish();
}

}  // namespace skelmar::render
