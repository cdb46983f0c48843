#include "render/column_layout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "support/short_bytes.h"
#include "support/utf8.h"

namespace skelmar::render {
namespace {

constexpr std::size_t kLongRun = 1 << 16;

// The bytes that end a cell.
constexpr std::array<bool, 256> kSeparator = [] {
  std::array<bool, 256> separator{};
  for (char c : {'\t', '\v', '\n', '\f'})
    separator[static_cast<unsigned char>(c)] = true;
  return separator;
}();

}  // namespace

// Calls onCell(text, width, end) for each cell of the piece, with the byte that ends it (for the
// text after the last separator, `ending`), or '\0' for text that ends the piece without a
// separator (the unfinished last cell of the whole text).
template <class OnCell>
void ColumnLayout::cut(std::string_view piece, char ending, OnCell onCell) {
  std::size_t begin = 0;
  std::size_t i = 0;
  while (i < piece.size()) {
    while (i < piece.size() && !kSeparator[static_cast<unsigned char>(piece[i])])
      ++i;
    if (i == piece.size()) break;
    const char c = piece[i];
    const std::string_view text = piece.substr(begin, i - begin);
    onCell(text, utf8::countCodePoints(text), c);
    begin = ++i;
  }
  const std::string_view rest = piece.substr(begin);
  if (ending != '\0') {
    onCell(rest, utf8::countCodePoints(rest), ending);
  } else if (!rest.empty()) {
    onCell(rest, 0, '\0');
  }
}

// A cell ended by a tab counts in its column only once something follows it: a tab at the very
// end of the text leaves no cell after it, so the cell before that tab is the line's last.
void ColumnLayout::measure(std::string_view piece, char ending) {
  settleShares();
  cut(piece, ending, [this](std::string_view text, std::size_t width, char end) {
    measureCell(text.size(), width, end);
  });
  noteCommonCells();
}

// Each cell but the last is ended by a tab with another cell after it, so it is taken into its
// column right away.
void ColumnLayout::measureLine(std::span<const CellSize> cells) {
  if (cells.empty()) {
    settleShares();
    measureCell(0, 0, '\n');
  } else {
    std::uint64_t lineBytes = cells.size();
    for (const CellSize& cell : cells)
      lineBytes += cell.bytes;
    measureCells(cells.size(), lineBytes, [cells](std::size_t i) { return cells[i].width; });
  }
  noteCommonCells();
}

void ColumnLayout::measureOtherLine(const std::size_t* widths, std::size_t cells,
                                    std::uint64_t lineBytes) {
  measureCells(cells, lineBytes, [widths](std::size_t i) { return widths[i]; });
  noteCommonCells();
}

// A line of n cells, none of them holding a separator, whose widths widthOf(i) gives.
template <class WidthOf>
void ColumnLayout::measureCells(std::size_t n, std::uint64_t lineBytes, WidthOf widthOf) {
  // Most lines begin with a block open for each of their columns, and most of their cells join
  // the group of their column's block that the cell above joined. Such a line lends its share to
  // every open block, so the shares of these lines are added up and lent when a line of another
  // kind comes, or the measuring ends (settleShares()).
  if (n >= 2 && measuring_.size() == n - 1 && column_ == 0 && !tabEnded_ && lineBytes_ == 0) {
    OpenBlock* const blocks = measuring_.data();
    for (std::size_t i = 0; i + 1 < n; ++i)
      joinBlock(blocks, i, widthOf(i));
    share_ += kPaddingPerByte * lineBytes / (n - 1);
    return;
  }
  settleShares();
  if (tabEnded_) takeColumn();
  tabEnded_ = false;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    tabEndedWidth_ = widthOf(i);
    takeColumn();
  }
  lineBytes_ += lineBytes;
  endLine();
  closeBlocks(column_);
  column_ = 0;
}

void ColumnLayout::noteCommonCells() {
  const bool lineBegins = column_ == 0 && !tabEnded_ && lineBytes_ == 0;
  commonCells_ = lineBegins && !measuring_.empty() ? measuring_.size() + 1 : 0;
}

// Lends every open block what the lines of measureLine()'s common kind lent them.
void ColumnLayout::settleShares() {
  if (share_ == 0) return;
  for (OpenBlock& block : measuring_)
    block.budget += share_;
  share_ = 0;
}

// A cell of `bytes` and `width` ended by `end` ('\0': by the end of the text).
void ColumnLayout::measureCell(std::size_t bytes, std::size_t width, char end) {
  if (tabEnded_) takeColumn();
  lineBytes_ += bytes + (end != '\0');
  tabEnded_ = end == '\t' || end == '\v';
  if (tabEnded_) {
    tabEndedWidth_ = width;
  } else if (end != '\0') {
    endLine();
    closeBlocks(end == '\f' ? 0 : column_);
    column_ = 0;
  }
}

void ColumnLayout::takeColumn() {
  const std::size_t column = column_++;
  if (column == measuring_.size()) {
    measuring_.push_back({widths_.size(), {}});
    widths_.push_back(0);
  }
  OpenBlock& block = measuring_[column];
  std::vector<WidthGroup>& groups = block.groups;
  const auto bits = static_cast<unsigned>(std::bit_width(tabEndedWidth_));
  // Cells of one column mostly have widths alike: the group the cell above joined first, then
  // from the widest down.
  if (block.last >= groups.size() || groups[block.last].bits != bits) {
    auto at = groups.end();
    while (at != groups.begin() && std::prev(at)->bits >= bits)
      --at;
    if (at == groups.end() || at->bits != bits) at = groups.insert(at, WidthGroup::of(bits));
    block.last = static_cast<std::size_t>(at - groups.begin());
  }
  WidthGroup& group = groups[block.last];
  ++group.cells;
  group.widthSum += tabEndedWidth_;
  group.widest = std::max(group.widest, tabEndedWidth_);
}

// The line's columns each get an equal share of its bytes towards the padding of their blocks.
void ColumnLayout::endLine() {
  if (column_ > 0) {
    const std::uint64_t share = kPaddingPerByte * lineBytes_ / column_;
    for (std::size_t column = 0; column < column_; ++column)
      measuring_[column].budget += share;
  }
  lineBytes_ = 0;
}

// The widest group whose cells, all padded to its widest one, cost no more than the budget.
std::size_t ColumnLayout::contentWidth(const OpenBlock& block) {
  std::size_t width = 0;
  std::uint64_t cells = 0, widthSum = 0;
  for (const WidthGroup& group : block.groups) {
    cells += group.cells;
    widthSum += group.widthSum;
    if (cells * group.widest - widthSum > block.budget) break;
    width = group.widest;
  }
  return width;
}

void ColumnLayout::closeBlocks(std::size_t keep) {
  while (measuring_.size() > keep) {
    widths_[measuring_.back().slot] = contentWidth(measuring_.back()) + kPadding;
    measuring_.pop_back();
  }
}

void ColumnLayout::endMeasure() {
  settleShares();
  endLine();
  closeBlocks(0);
  column_ = 0;
  tabEnded_ = false;
  commonCells_ = 0;
}

void ColumnLayout::write(std::string_view piece, std::string& out, char ending) {
  cut(piece, ending, [this, &out](std::string_view text, std::size_t width, char end) {
    writeCell(text, width, end, out);
  });
}

// The spaces after a cell of `width` in column i (whose width is known): a cell wider than its
// column gets the two spaces every cell gets.
std::size_t ColumnLayout::spacesAfter(std::size_t i, std::size_t width) const {
  return writing_[i] >= width + kPadding ? writing_[i] - width : kPadding;
}

char* ColumnLayout::writeLine(std::span<const std::string_view> cells,
                              std::span<const CellSize> sizes, char* p, char* end) {
  const std::size_t n = cells.size();
  if (n == 0 || tabEnded_ || column_ != 0) return nullptr;
  // The blocks the line's cells begin (those of the cells the line above lacked), in order.
  while (writing_.size() < n - 1)
    writing_.push_back(widths_[nextBlock_++]);
  const std::size_t* const widths = writing_.data();
  const bool longRuns = static_cast<bool>(sink_);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::size_t bytes = cells[i].size();
    const std::size_t width = sizes[i].width;
    const std::size_t spaces = widths[i] >= width + kPadding ? widths[i] - width : kPadding;
    if (longRuns && (bytes >= kLongRun || spaces >= kLongRun)) return nullptr;
    // (Room for the cell and 32 blanks however few are needed, and the '\n'.)
    if (static_cast<std::size_t>(end - p) <= bytes + std::max(spaces, kBlanks)) return nullptr;
    p = writePadded(p, cells[i], width, widths[i]);
  }
  const std::size_t bytes = cells[n - 1].size();
  if (longRuns && bytes >= kLongRun) return nullptr;
  if (static_cast<std::size_t>(end - p) <= bytes) return nullptr;
  bytes::copy(p, cells[n - 1].data(), bytes);
  p += bytes;
  *p++ = '\n';
  writing_.resize(n - 1);
  return p;
}

void ColumnLayout::writeCell(std::string_view text, std::size_t width, char end, std::string& out) {
  if (tabEnded_) {
    const std::size_t column = column_++;
    if (column == writing_.size()) writing_.push_back(widths_[nextBlock_++]);
    pad(out, spacesAfter(column, tabEndedWidth_));
  }
  append(out, text);
  tabEnded_ = end == '\t' || end == '\v';
  if (tabEnded_) {
    tabEndedWidth_ = width;
  } else if (end != '\0') {
    out += '\n';
    writing_.resize(end == '\f' ? 0 : std::min(column_, writing_.size()));
    column_ = 0;
  }
}

void ColumnLayout::append(std::string& out, std::string_view text) {
  if (!sink_ || text.size() < kLongRun) {
    out += text;
    return;
  }
  sink_(out);
  out.clear();
  sink_(text);
}

void ColumnLayout::pad(std::string& out, std::size_t spaces) {
  if (sink_ && spaces >= kLongRun) {
    sink_(out);
    out.clear();
    const std::string slice(kLongRun, ' ');
    for (; spaces >= kLongRun; spaces -= kLongRun)
      sink_(slice);
  }
  out.append(spaces, ' ');
}

void ColumnLayout::reset() {
  widths_.clear();
  measuring_.clear();
  writing_.clear();
  nextBlock_ = 0;
  column_ = 0;
  tabEnded_ = false;
  lineBytes_ = 0;
  share_ = 0;
  commonCells_ = 0;
}

}  // namespace skelmar::render
