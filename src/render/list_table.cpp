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
// A cell this long is not copied but kept as a block of its own.
constexpr std::size_t kWholeCellBytes = 1 << 20;
constexpr std::size_t kKnownKeys = 64;  // members of an entry whose keys are remembered
// A cell up to this long is compared with the one above it in its column: a repeated one is kept
// as a single byte (a long list of empty entries then takes less memory than its reply).
constexpr std::size_t kComparedBytes = 256;
// How a kept row begins: the row above again, or its first cell; how a kept cell begins: the cell
// above again, or its header (writeHeader).
constexpr char kSameRow = 0;
constexpr char kSameCell = 1;
constexpr std::size_t kLengthBase = 2;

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

}  // namespace

ListTable::ListTable(platform::Output& out, std::span<const ListColumn> columns)
    : columns_(columns),
      table_(out, titlesOf(columns)),
      cells_(columns.size()),
      made_(columns.size()),
      views_(columns.size()),
      sizes_(columns.size()),
      above_(columns.size()),
      held_(columns.size()) {
  if (columns.size() > 64) programmingError("a listing of more than 64 columns");
}

template <class F>
void ListTable::forShown(F f) {
  for (std::uint64_t left = shown_; left != 0; left &= left - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(left));
    f(cells_[i], columns_[i]);
  }
}

void ListTable::beginEntry() {
  depth_ = 0;
  for (Cell& cell : cells_) {
    cell.present = false;
    cell.marked = false;
    cell.text.clear();
    cell.printer.reset();
  }
  shown_ = 0;
  place_ = 0;
}

// A member's value that is no list or object, or any value inside one.
// (Only for a member that a column shows, or a value inside one.)
void ListTable::scalarValue(std::string_view text, bool isTrue) {
  if (depth_ == 1) {
    forShown([&](Cell& cell, const ListColumn& column) {
      cell.marked = isTrue;
      if (!column.statusMark) cell.text.assign(text);
    });
  } else if (depth_ > 1) {
    forShown([&](Cell& cell, const ListColumn& column) {
      if (!column.statusMark) cell.printer.string(text);
    });
  }
}

void ListTable::null() {
  if (shown_ != 0) scalarValue("<nil>", false);
}

void ListTable::boolean(bool b) {
  if (shown_ != 0) scalarValue(b ? "true" : "false", b);
}

void ListTable::number(double n) {
  if (depth_ == 0 || shown_ == 0) return;
  number_.clear();
  appendNumberText(number_, n);
  scalarValue(number_, false);
}

void ListTable::string(std::string_view s) {
  if (shown_ != 0) scalarValue(s, false);
}

// Entries mostly hold the same members in the same order, so a member's key is first compared
// with the key that was in its place before.
void ListTable::key(std::string_view k) {
  if (depth_ != 1) return nestedKey(k);
  const std::size_t place = place_++;
  if (place < knownKeys_.size() && knownKeys_[place].key.size() == k.size() &&
      bytes::same(knownKeys_[place].key.data(), k.data(), k.size())) {
    shown_ = knownKeys_[place].shown;
  } else {
    learnKey(place, k);
  }
  if (shown_ == 0) return;
  forShown([](Cell& cell, const ListColumn&) {
    cell.present = true;  // a repeated member replaces the one before
    cell.marked = false;
    cell.text.clear();
  });
}

// The columns that show the member with key k, remembered for the member's place.
void ListTable::learnKey(std::size_t place, std::string_view k) {
  shown_ = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].member == k) shown_ |= std::uint64_t{1} << i;
  if (place < knownKeys_.size()) {
    knownKeys_[place] = {std::string(k), shown_};
  } else if (place < kKnownKeys) {
    knownKeys_.push_back({std::string(k), shown_});
  }
}

// A key inside a member's value.
void ListTable::nestedKey(std::string_view k) {
  forShown([&](Cell& cell, const ListColumn& column) {
    if (!column.statusMark) cell.printer.key(k);
  });
}

void ListTable::beginList() {
  if (depth_++ == 0) return;
  forShown([](Cell& cell, const ListColumn& column) {
    if (!column.statusMark) cell.printer.beginList();
  });
}

void ListTable::endList() {
  if (--depth_ == 0) return;
  forShown([](Cell& cell, const ListColumn& column) {
    if (!column.statusMark) cell.printer.endList();
  });
}

void ListTable::beginObject() {
  if (depth_++ == 0) return;  // the entry itself
  forShown([](Cell& cell, const ListColumn& column) {
    if (!column.statusMark) cell.printer.beginObject();
  });
}

void ListTable::endObject() {
  if (--depth_ == 0) return;
  forShown([](Cell& cell, const ListColumn& column) {
    if (!column.statusMark) cell.printer.endObject();
  });
}

// The cell of column i: the value's text (or "<nil>" for a missing member), shortened, with the
// column's prefix and suffix; a status mark for a status column.
void ListTable::makeCell(std::size_t i, std::string& made) {
  const ListColumn& column = columns_[i];
  Cell& cell = cells_[i];
  if (column.statusMark) {
    views_[i] = cell.marked ? kTrue : kFalse;
    return;
  }
  const std::string_view value = cell.present ? std::string_view(cell.text) : "<nil>";
  const bool shorten = column.shortenTo != 0 && value.size() > column.shortenTo;
  if (column.prefix.empty() && column.suffix.empty()) {
    if (shorten && cell.present) {
      truncateInPlace(cell.text, column.shortenTo);  // the value is not needed whole any more
      views_[i] = cell.text;
      return;
    }
    if (!shorten) {
      views_[i] = value;
      return;
    }
  }
  made.assign(column.prefix);
  if (shorten) {
    appendTruncated(made, value, column.shortenTo);
  } else {
    made += value;
  }
  made += column.suffix;
  views_[i] = made;
}

void ListTable::endEntry() {
  const std::size_t columns = columns_.size();
  std::uint64_t same = 0;  // the columns whose cell is the one above
  std::size_t rowBytes = 0;
  bool wholeCell = false;  // a cell long enough to be kept as a block of its own
  for (std::size_t i = 0; i < columns; ++i) {
    makeCell(i, made_[i]);
    const std::string_view view = views_[i];
    const Above& above = above_[i];
    if (above.known && above.text.size() == view.size() &&
        bytes::same(above.text.data(), view.data(), view.size())) {
      sizes_[i] = above.size;
      same |= std::uint64_t{1} << i;
      continue;
    }
    if (columns_[i].statusMark) {
      sizes_[i] = {view.size(), 1, false};  // one character
    } else {
      sizes_[i] = sizeOfCell(view);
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
    const std::string_view view = views_[i];
    p = writeHeader(p, sizes_[i]);
    bytes::copy(p, view.data(), view.size());
    above_[i] = {view.size() <= kComparedBytes, std::string_view(p, view.size()), sizes_[i]};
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
    std::string& text = cells_[i].text;
    if (views_[i].size() >= kWholeCellBytes && views_[i].data() == text.data()) {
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
      const std::size_t n = readLength(p);
      if (n == kSameRow) {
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
