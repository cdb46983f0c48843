#include "render/list_table.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "render/number_text.h"
#include "render/truncate.h"
#include "support/programming_error.h"

namespace skelmar::render {
namespace {

constexpr std::string_view kTrue = "\xE2\x9C\x93";   // ✓
constexpr std::string_view kFalse = "\xE2\x9C\x97";  // ✗
constexpr std::size_t kBlockBytes = 1 << 20;
constexpr std::size_t kKnownKeys = 64;
// A cell up to this long is compared with the one above it in its column: a repeated one is kept
// as a single byte (a long list of empty entries then takes less memory than its reply).
constexpr std::size_t kComparedBytes = 256;
// How a kept row begins: the row above again, or its first cell; how a kept cell begins: the cell
// above again, or its length plus kLengthBase.
constexpr char kSameRow = 0;
constexpr char kSameCell = 1;
constexpr std::size_t kLengthBase = 2;  // members of an entry whose keys are remembered

std::vector<std::string_view> titlesOf(std::span<const ListColumn> columns) {
  std::vector<std::string_view> titles;
  for (const ListColumn& column : columns)
    titles.push_back(column.title);
  return titles;
}

void appendLength(std::string& out, std::size_t n) {
  for (; n >= 0x80; n >>= 7)
    out += static_cast<char>(0x80 | (n & 0x7F));
  out += static_cast<char>(n);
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
  scalarValue("<nil>", false);
}

void ListTable::boolean(bool b) {
  scalarValue(b ? "true" : "false", b);
}

void ListTable::number(double n) {
  if (depth_ == 0) return;
  number_.clear();
  appendNumberText(number_, n);
  scalarValue(number_, false);
}

void ListTable::string(std::string_view s) {
  scalarValue(s, false);
}

void ListTable::key(std::string_view k) {
  if (depth_ == 1) {
    const std::size_t place = place_++;
    if (place < knownKeys_.size() && knownKeys_[place].key == k) {
      shown_ = knownKeys_[place].shown;
    } else {
      shown_ = 0;
      for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].member == k) shown_ |= std::uint64_t{1} << i;
      if (place < knownKeys_.size()) {
        knownKeys_[place] = {std::string(k), shown_};
      } else if (place < kKnownKeys) {
        knownKeys_.push_back({std::string(k), shown_});
      }
    }
    forShown([](Cell& cell, const ListColumn&) {
      cell.present = true;  // a repeated member replaces the one before
      cell.marked = false;
      cell.text.clear();
    });
  } else {
    forShown([&](Cell& cell, const ListColumn& column) {
      if (!column.statusMark) cell.printer.key(k);
    });
  }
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
  const Cell& cell = cells_[i];
  if (column.statusMark) {
    views_[i] = cell.marked ? kTrue : kFalse;
    return;
  }
  const std::string_view value = cell.present ? std::string_view(cell.text) : "<nil>";
  const bool shorten = column.shortenTo != 0 && value.size() > column.shortenTo;
  if (!shorten && column.prefix.empty() && column.suffix.empty()) {
    views_[i] = value;
    return;
  }
  made.assign(column.prefix);
  if (shorten) {
    made += truncate(value, column.shortenTo);
  } else {
    made += value;
  }
  made += column.suffix;
  views_[i] = made;
}

void ListTable::endEntry() {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    makeCell(i, made_[i]);
  table_.measure(views_);
  bool sameRow = true;
  for (std::size_t i = 0; i < columns_.size() && sameRow; ++i)
    sameRow = above_[i] && *above_[i] == views_[i];
  if (sameRow) {
    keepMark(kSameRow);
    return;
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    std::string& text = cells_[i].text;
    std::optional<std::string>& above = above_[i];
    if (above && *above == views_[i]) {
      keepMark(kSameCell);
      continue;
    }
    if (views_[i].size() <= kComparedBytes) {
      above = std::string(views_[i]);
    } else {
      above.reset();
    }
    if (views_[i].size() >= kBlockBytes && views_[i].data() == text.data()) {
      keepWhole(text);
    } else {
      keep(views_[i]);
    }
  }
}

// Keeps a mark (one byte) in the last block, or a new one when it is full.
void ListTable::keepMark(char mark) {
  if (kept_.empty() || kept_.back().size() == kept_.back().capacity()) {
    kept_.emplace_back();
    kept_.back().reserve(kBlockBytes);
  }
  kept_.back() += mark;
}

// Keeps a cell, after its length plus two, in the last block, or a new one when it does not fit.
void ListTable::keep(std::string_view cell) {
  const std::size_t need = cell.size() + 10;
  if (kept_.empty() || kept_.back().capacity() - kept_.back().size() < need) {
    kept_.emplace_back();
    kept_.back().reserve(std::max(kBlockBytes, need));
  }
  appendLength(kept_.back(), cell.size() + kLengthBase);
  kept_.back() += cell;
}

// Keeps a long cell as a block of its own, taking over its text: its length goes at the end of
// the last block, and whatever follows it begins a new one.
void ListTable::keepWhole(std::string& cell) {
  if (kept_.empty() || kept_.back().capacity() - kept_.back().size() < 10) {
    kept_.emplace_back();
    kept_.back().reserve(16);
  }
  appendLength(kept_.back(), cell.size() + kLengthBase);
  kept_.push_back(std::move(cell));
  kept_.emplace_back();
  kept_.back().reserve(kBlockBytes);
  cell.clear();
}

// Gives back a block that holds only written rows; a cell of it that the next row repeats is
// copied first.
void ListTable::release(std::string& block) {
  const char* const begin = block.data();
  const char* const end = begin + block.size();
  for (std::size_t c = 0; c < views_.size(); ++c) {
    if (views_[c].data() >= begin && views_[c].data() < end) {
      held_[c].assign(views_[c]);
      views_[c] = held_[c];
    }
  }
  std::string().swap(block);
}

void ListTable::print() {
  table_.endMeasure();
  const std::size_t columns = columns_.size();
  std::size_t column = 0;
  std::size_t written = 0;  // the blocks before this one hold only written rows
  for (std::size_t b = 0; b < kept_.size(); ++b) {
    const char* p = kept_[b].data();
    const char* end = p + kept_[b].size();
    while (p != end) {
      const std::size_t n = readLength(p);
      if (n == kSameRow) {
        column = columns;  // views_ still holds the row above
      } else if (n == kSameCell) {
        ++column;
      } else if (p == end && n != kLengthBase) {
        // A long cell: the next block is its text.
        const std::string& whole = kept_[++b];
        views_[column++] = whole;
        p = end = whole.data() + whole.size();
      } else {
        views_[column++] = std::string_view(p, n - kLengthBase);
        p += n - kLengthBase;
      }
      if (column < columns) continue;
      table_.write(views_);
      column = 0;
      for (; written < b; ++written)
        release(kept_[written]);  // a row may begin in one block and end in the next
    }
  }
  kept_.clear();
  table_.finish();
}

}  // namespace skelmar::render
