#include "render/list_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// The room a cell of a common row may take as it is kept (keepCommonRow()).
constexpr std::size_t kCommonCellRoom = 64;
static_assert(kCommonCellRoom >= 1 + (kShortCell - 1) + 1 && kCommonCellRoom >= 8);
constexpr std::string_view kNil = "<nil>";
constexpr char kEllipsis[4] = "...";
// A status mark as kept (writeHeader(): three bytes one character wide), in eight bytes.
constexpr char kTrueCell[8] = {9, 2, '\xE2', '\x9C', '\x93'};
constexpr char kFalseCell[8] = {9, 2, '\xE2', '\x9C', '\x97'};
constexpr std::size_t kMarkCellBytes = 5;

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

// Whether the cells of n bytes (fewer than kShortCell) at a and b are the same, reading 32 bytes
// at each, or 64 when n is over 32: as many may be read (kReadSlack, kCommonCellRoom).
[[gnu::always_inline]] inline bool sameShortCell(const char* a, const char* b, std::size_t n) {
  static_assert(kShortCell <= 64);
#if defined(__SSE2__)
  const auto equal32 = [](const char* x, const char* y) {
    const auto load = [](const char* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(x), load(y))));
    const auto high =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(x + 16), load(y + 16))));
    return std::uint64_t{low | high << 16};
  };
  std::uint64_t equal = equal32(a, b);
  if (n > 32) equal |= equal32(a + 32, b + 32) << 32;
  const std::uint64_t wanted = (std::uint64_t{1} << n) - 1;
  return (equal & wanted) == wanted;
#else
  return bytes::same(a, b, n);
#endif
}

// A kept cell as the cell above the next one in its column.
template <class Above>
Above aboveOf(const char* text, const CellSize& size) {
  if (size.bytes > kComparedBytes) return Above();
  return {text, static_cast<std::uint32_t>(size.bytes),
          size.separated ? 0 : static_cast<std::uint32_t>(size.width + 1)};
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
      aboveRows_(2 * columns.size()),
      above_(aboveRows_.data()),
      next_(aboveRows_.data() + columns.size()),
      held_(columns.size()),
      shown_(columns.size()) {
  if (columns.size() > 64) programmingError("a listing of more than 64 columns");
  allColumns_ = columns.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << columns.size()) - 1;
  for (const ListColumn& column : columns) {
    const auto known = std::find(members_.begin(), members_.end(), column.member);
    ways_.push_back({static_cast<std::size_t>(known - members_.begin()), column.shortenTo,
                     !column.statusMark && column.prefix.empty() && column.suffix.empty(),
                     column.statusMark,
                     detail::allPlain(column.prefix) && detail::allPlain(column.suffix),
                     column.shortenTo >= 3 ? column.shortenTo - 3 : 0});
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

// The common row, made, measured and kept in one pass: each cell a status mark, or in a column
// without prefix or suffix a plain string, a boolean, a null or a missing member, taken as it is
// or shortened, of fewer than kShortCell bytes. Gives false, having kept and measured nothing,
// for any other row (entry() then takes it).
[[gnu::always_inline]] inline bool ListTable::keepCommonRow(
    std::span<const json::MemberValue> values) {
  const std::size_t columns = ways_.size();
  const Way* const ways = ways_.data();
  const Above* const above = above_;
  Above* const next = next_;          // above_ stays as it is until the row has been kept
  std::uint64_t lineBytes = columns;  // of the row, separators included
  // A row that needs a new block takes the general way, which makes its cells before it takes
  // the block (one of them may be a huge one, made in its own room).
  if (room_ == nullptr || static_cast<std::size_t>(roomEnd_ - room_) < columns * kCommonCellRoom)
    return false;
  char* const row = room_;
  char* p = row;
  std::uint64_t same = 0;  // the columns whose cell is the one above
  for (std::size_t i = 0; i < columns; ++i) {
    const Way& way = ways[i];
    const json::MemberValue& value = values[way.slot];
    char* const cell = p;
    std::size_t bytes;
    std::size_t width;
    if (way.mark) {
      const bool truth = value.present && value.kind == json::Kind::Boolean && value.truth;
      std::memcpy(p, truth ? kTrueCell : kFalseCell, sizeof kTrueCell);
      p += kMarkCellBytes;
      bytes = kTrue.size();
      width = 1;
    } else {
      if (!way.textOnly) return false;
      std::string_view text = kNil;
      if (value.present) {
        if (value.kind == json::Kind::String && value.plain) {
          text = value.text;
        } else if (value.kind == json::Kind::Boolean) {
          text = value.truth ? "true" : "false";
        } else if (value.kind != json::Kind::Null) {
          return false;
        }
      }
      bytes = text.size();
      if (bytes > way.shortenTo && way.shortenTo != 0) {
        // What truncate() keeps, then "..." (written as four bytes, the last one overwritten).
        if (way.shortenTo < 3) return false;
        bytes = way.shortenTo;
        if (bytes >= kShortCell) return false;
        *p++ = static_cast<char>((bytes << 1) + kLengthBase);  // writeHeader() for such a cell
        bytes::copy(p, text.data(), way.keptOfCut);
        std::memcpy(p + way.keptOfCut, kEllipsis, 4);
      } else {
        if (bytes >= kShortCell) return false;
        *p++ = static_cast<char>((bytes << 1) + kLengthBase);
        bytes::copy(p, text.data(), bytes);
      }
      p += bytes;
      width = bytes;
    }
    lineBytes += bytes;
    const char* const text = p - bytes;
    // (The cell above is kept: there is kReadSlack after it, and this row has its room.)
    if (above[i].text != nullptr && above[i].bytes == bytes &&
        sameShortCell(above[i].text, text, bytes)) {
      p = cell;
      *p++ = kSameCell;
      same |= std::uint64_t{1} << i;
      next[i] = above[i];
    } else {
      next[i] = {text, static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(width + 1)};
    }
  }
  if (same == allColumns_) {
    p = row;
    *p++ = kSameRow;
  }
  table_.measureLine(columns, lineBytes, [next](std::size_t i) { return next[i].width - 1; });
  std::swap(above_, next_);
  used(p);
  return true;
}

void ListTable::entry(std::span<const json::MemberValue> values) {
  if (!keepCommonRow(values)) keepRow(values);
}

// Any row: its cells made, measured and kept one after the other.
void ListTable::keepRow(std::span<const json::MemberValue> values) {
  // (The arrays are read through pointers of their own: the stores of views would make the
  // compiler read a member's pointer again each time.)
  const std::size_t columns = ways_.size();
  const Way* const ways = ways_.data();
  std::string_view* const views = views_.data();
  CellSize* const sizes = sizes_.data();
  Above* const above = above_;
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
    if (above[i].is(view.data(), view.size())) {
      sizes[i] = above[i].size();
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
  if (same == allColumns_) {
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
    above[i] = aboveOf<Above>(p, size);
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
      above_[i] = Above();
      continue;
    }
    keep(views_[i], sizes_[i]);
    above_[i] = aboveOf<Above>(room_ - views_[i].size(), sizes_[i]);
  }
}

char* ListTable::newRoom(std::size_t bytes) {
  closeRoom();
  Block& block = kept_.emplace_back();
  block.room = platform::LargeBlock(std::max(kBlockBytes, bytes + kReadSlack));
  room_ = block.room.data();
  roomEnd_ = room_ + block.room.size() - kReadSlack;
  return room_;
}

// Sets the size of the last block of room to what has been used of it, and gives up the rest.
void ListTable::closeRoom() {
  if (room_ != nullptr)
    kept_.back().size = static_cast<std::size_t>(room_ - kept_.back().room.data());
  room_ = roomEnd_ = nullptr;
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
  closeRoom();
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
      held_[c].reserve(views_[c].size() + kReadSlack);  // (see kReadSlack)
      held_[c].assign(views_[c]);
      views_[c] = held_[c];
    }
  }
  block = Block();
}

// Lets printCommonRow() write rows while the table's columns are open for them, and none of
// them is so wide that its rows would not fit in the buffer many times.
void ListTable::openLines(Lines& lines) {
  lines = Lines();
  const std::size_t columns = columns_.size();
  const std::size_t* const widths = table_.openWidths(columns);
  if (widths == nullptr) return;
  // A cell of fewer than kShortCell bytes, its padding (kBlanks at least) and the line break.
  std::size_t bytes = kShortCell + 1;
  for (std::size_t c = 0; c + 1 < columns; ++c) {
    if (widths[c] > Table::kLinesBytes / 2) return;
    bytes += kShortCell + std::max(widths[c], ColumnLayout::kBlanks);
  }
  if (bytes > Table::kLinesBytes / 2) return;
  lines.widths = widths;
  lines.rowBytes = bytes;
}

// Counts the rows printCommonRow() wrote.
void ListTable::closeLines(Lines& lines) {
  if (lines.out != nullptr) table_.linesWritten(lines.out);
  lines = Lines();
}

namespace {

// Copies a cell of fewer than kShortCell bytes in 32 or 64 bytes: as many more may be read after
// the cell (kReadSlack) and written after it (the padding, or the room a row is given).
[[gnu::always_inline]] inline void copyShortCell(char* to, const char* from, std::size_t bytes) {
  static_assert(kShortCell <= 64);
  std::memcpy(to, from, 32);
  if (bytes > 32) std::memcpy(to + 32, from + 32, 32);
}

// Writes the common row of the columns (each cell of fewer than kShortCell bytes, with no
// separator) kept at p to `out`, padded to `widths`, leaving `shown` holding its cells. Gives where
// the row ends, or null (having written only what is past `out`) for another row.
// (Unless nearEnd, the row cannot reach `end`: it is checked only then.)
template <bool nearEnd, class Shown>
[[gnu::always_inline]] inline const char* printCommonRow(const char* p, const char* end,
                                                         std::size_t columns,
                                                         const std::size_t* widths, Shown* shown,
                                                         char*& out) {
  char* q = out;
  const std::size_t last = columns - 1;
  // Writes the cell of column c, and gives whether it was the last.
  const auto write = [&q, widths, last](std::size_t c, const Shown& cell) {
    copyShortCell(q, cell.text, cell.bytes);
    q += cell.bytes;
    if (c == last) return true;
    q = ColumnLayout::writePadding(q, cell.width, widths[c]);
    return false;
  };
  if (*p == kSameRow) {
    ++p;
    for (std::size_t c = 0;; ++c) {
      if (shown[c].bytes >= kShortCell) return nullptr;
      if (write(c, shown[c])) break;
    }
  } else {
    for (std::size_t c = 0;; ++c) {
      if (nearEnd && p == end) return nullptr;
      if (const auto first = static_cast<unsigned char>(*p);
          first < 0x80 && first >= kLengthBase && (first & 1) == 0) {
        const auto bytes = static_cast<std::uint32_t>((first - kLengthBase) >> 1);
        shown[c] = {p + 1, bytes, bytes};
        p += 1 + bytes;
      } else if (first == kSameCell) {
        if (shown[c].bytes >= kShortCell) return nullptr;
        ++p;
      } else if (first < 0x80 && first > kLengthBase && (!nearEnd || p + 1 != end) &&
                 static_cast<unsigned char>(p[1] - 1) < 0x7F) {
        // A cell of one length byte whose width (one byte, not 0 for a separator) follows.
        const auto bytes = static_cast<std::uint32_t>((first - kLengthBase) >> 1);
        shown[c] = {p + 2, bytes, static_cast<unsigned char>(p[1]) - std::uint32_t{1}};
        p += 2 + bytes;
      } else {
        return nullptr;
      }
      if (write(c, shown[c])) break;
    }
  }
  *q++ = '\n';
  out = q;
  return p;
}

}  // namespace

// Writes the kept rows from `at` on, while they are common ones, straight into the table's
// buffer, leaving `at` after them and views_ and sizes_ holding the cells of the last one.
// Gives whether it wrote any.
bool ListTable::printCommonRows(const char*& at, const char* end, Lines& lines) {
  static_assert(kReadSlack >= 32);  // (copyShortCell())
  if (lines.widths == nullptr) return false;
  const std::size_t columns = columns_.size();
  Shown* const shown = shown_.data();
  for (std::size_t c = 0; c < columns; ++c) {
    const std::string_view view = views_[c];
    const CellSize size = sizes_[c];
    shown[c] = view.data() == nullptr || size.separated || size.bytes >= kShortCell
                   ? Shown{nullptr, kNotShort, 0}
                   : Shown{view.data(), static_cast<std::uint32_t>(size.bytes),
                           static_cast<std::uint32_t>(size.width)};
  }
  const std::size_t* const widths = lines.widths;
  const std::size_t rowBytes = lines.rowBytes;
  const std::size_t longestRow = columns * (2 + kShortCell);  // kept, with two header bytes a cell
  const char* p = at;
  char* out = lines.out;
  char* outEnd = lines.end;
  while (p != end) {
    if (static_cast<std::size_t>(outEnd - out) < rowBytes) {
      if (out != nullptr) table_.linesWritten(out);
      const std::span<char> room = table_.lineRoom(rowBytes);
      out = room.data();
      outEnd = room.data() + room.size();
    }
    const char* const next = static_cast<std::size_t>(end - p) > longestRow
                                 ? printCommonRow<false>(p, end, columns, widths, shown, out)
                                 : printCommonRow<true>(p, end, columns, widths, shown, out);
    if (next == nullptr) break;
    p = next;
  }
  lines.out = out;
  lines.end = outEnd;
  // (A row given up halfway leaves some of its cells in shown, as the general way will too.)
  for (std::size_t c = 0; c < columns; ++c) {
    if (shown[c].bytes == kNotShort) continue;
    views_[c] = std::string_view(shown[c].text, shown[c].bytes);
    sizes_[c] = {shown[c].bytes, shown[c].width, false};
  }
  const bool any = p != at;
  at = p;
  return any;
}

void ListTable::print() {
  closeRoom();
  table_.endMeasure();
  const std::size_t columns = columns_.size();
  std::size_t column = 0;
  std::size_t written = 0;  // the blocks before this one hold only written rows
  Lines lines;
  openLines(lines);
  for (std::size_t b = 0; b < kept_.size(); ++b) {
    const char* p = kept_[b].data();
    const char* end = p + kept_[b].length();
    bool other = false;  // the row at p is not a common one
    while (p != end) {
      if (column == 0 && !other) {
        if (printCommonRows(p, end, lines)) {
          for (; written < b; ++written)
            release(kept_[written]);
        }
        other = p != end;
        continue;
      }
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
      closeLines(lines);
      table_.write(views_, sizes_);
      openLines(lines);
      column = 0;
      other = false;
      for (; written < b; ++written)
        release(kept_[written]);  // a row may begin in one block and end in the next
    }
  }
  closeLines(lines);
  kept_.clear();
  table_.finish();
}

}  // namespace skelmar::render
