#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/cell_size.h"
#include "support/short_bytes.h"

namespace skelmar::render {

// Tab-separated text lined up in columns in two passes over the same text: measure() sees all of
// it, then write() sees it again and appends it aligned. Between the passes only the width of
// each column block is held, never the text, so a long listing needs no more memory than its
// widest line.
//
// The text is cut into cells: a cell ends at '\t' or '\v', a line ends at '\n' or '\f' (each also
// ending the line's last cell). The last cell of a line belongs to no column and is written as it
// is; a line end is written as '\n'. Every other cell is padded with spaces to its column's
// width: the widest cell of the column block plus 2, where a block of column j is a longest run of
// consecutive lines that all have a cell j followed by a tab (so a line with fewer cells ends the
// blocks of the columns it lacks, and a line with none ends them all); a '\f' ends every block as
// well. Widths count UTF-8 code points, each byte of an invalid sequence as one; display width is
// not considered.
//
// Padding is bounded by what the text holds, so that one huge cell cannot make every other line
// of its column as long as itself. Each line lends each of its columns an equal share of its
// bytes (separators included), and a block's cells may take, beyond the two spaces each gets, at
// most kPaddingPerByte times what its lines lend it. When padding every cell to the widest would
// take more, the cells are grouped by the bit width of their widths (0; 1; 2-3; 4-7; ...) and the
// column is as wide as the widest cell of the widest group that stays within the budget (0 wide
// when none does), plus 2. A cell wider than its column is written whole and followed by two
// spaces. Columns of ordinary text never come near their budget, so they are as wide as their
// widest cell; however hostile the text, its padding is at most kPaddingPerByte times its bytes
// plus two spaces per cell.
//
// Both passes must be given the same text; it may be cut into pieces anywhere between two cells
// (right after a separator), never inside a cell. A tab at the very end of the text leaves no
// cell after it, so the cell before it is its line's last.
class ColumnLayout {
 public:
  static constexpr std::size_t kPaddingPerByte = 8;

  // `ending`, when not '\0', is a separator that follows the piece: the piece's text up to it
  // is then one more cell (however empty) that it ends, as if the piece held it at its end.
  void measure(std::string_view piece, char ending = '\0');
  // A line of cells none of which holds a separator, with their sizes: the same as measuring each
  // cell with the tab after it (the last with a line break), without reading the text again.
  void measureLine(std::span<const CellSize> cells);
  // The same for a line of `cells` cells (at least one), given the width of each but the last
  // (widthOf(i) for cell i) and the line's bytes, separators included.
  template <class WidthOf>
  void measureLine(std::size_t cells, std::uint64_t lineBytes, WidthOf widthOf) {
    // Most lines are of the common kind (see measureCells()).
    if (cells != commonCells_) [[unlikely]] {
      otherWidths_.resize(cells);
      for (std::size_t i = 0; i + 1 < cells; ++i)
        otherWidths_[i] = widthOf(i);
      return measureOtherLine(otherWidths_.data(), cells, lineBytes);
    }
    OpenBlock* const blocks = measuring_.data();
    for (std::size_t i = 0; i + 1 < cells; ++i)
      joinBlock(blocks, i, widthOf(i));
    share_ += kPaddingPerByte * lineBytes / (cells - 1);
  }
  // Ends the first pass.
  void endMeasure();
  // Appends the piece, aligned, to `out`.
  void write(std::string_view piece, std::string& out, char ending = '\0');
  // The second pass of measureLine(): writes the line (its cells, their padding and the line
  // break) into [p, end) in one piece and gives where it ends. Null when it does not fit there,
  // does not begin a line, or holds a long run for the sink: write() then takes it a cell at a
  // time (what was written at p does not count).
  char* writeLine(std::span<const std::string_view> cells, std::span<const CellSize> sizes, char* p,
                  char* end);
  // The widths of the columns of a line of `cells` cells when writeLine() would write it without
  // beginning or ending a block (the second pass is at a line's beginning with a block open for
  // each of its columns), so that the caller can write such lines itself (writePadded(),
  // writePadding()); null otherwise.
  const std::size_t* openWidths(std::size_t cells) const {
    return cells >= 2 && !tabEnded_ && column_ == 0 && writing_.size() + 1 == cells
               ? writing_.data()
               : nullptr;
  }
  // Writes a cell of `width` and its padding for a column `columnWidth` wide at p, and gives where
  // they end. There must be room for the cell and max(padding, kBlanks) bytes.
  [[gnu::always_inline]] static char* writePadded(char* p, std::string_view cell, std::size_t width,
                                                  std::size_t columnWidth) {
    bytes::copy(p, cell.data(), cell.size());
    return writePadding(p + cell.size(), width, columnWidth);
  }
  // Writes the padding after a cell of `width` in a column `columnWidth` wide at p, and gives
  // where it ends. There must be room for max(padding, kBlanks) bytes.
  [[gnu::always_inline]] static char* writePadding(char* p, std::size_t width,
                                                   std::size_t columnWidth) {
    const std::size_t spaces = columnWidth >= width + kPadding ? columnWidth - width : kPadding;
    if (spaces <= kBlanks) [[likely]] {
      std::memcpy(p, kBlankBytes, kBlanks);
    } else {
      std::memset(p, ' ', spaces);
    }
    return p + spaces;
  }
  static constexpr std::size_t kBlanks = 32;
  // From now on write() hands a long run of text (a cell, or the padding after one, of 64 KiB
  // and more) to `sink` instead of appending it: first what `out` holds, which is then cleared,
  // then the run (padding in slices of 64 KiB), so that neither is ever held whole.
  void writeLongRunsTo(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }
  // Forgets everything, ready for another text.
  void reset();

 private:
  static constexpr std::size_t kPadding = 2;
  static constexpr char kBlankBytes[kBlanks + 1] = "                                ";

  // The cells of a block whose widths have the same bit width (0; 1; 2 and 3; 4 to 7; ...).
  struct WidthGroup {
    unsigned bits;
    std::uint64_t cells;
    std::uint64_t widthSum;
    std::size_t widest;
    std::size_t lowest;  // the widths of its bit width: from lowest, `range` of them
    std::size_t range;
    static WidthGroup of(unsigned bits) {
      const std::size_t lowest = bits == 0 ? 0 : std::size_t{1} << (bits - 1);
      return {bits, 0, 0, 0, lowest, bits == 0 ? 1 : lowest};
    }
    bool holds(std::size_t width) const { return width - lowest < range; }
  };
  struct OpenBlock {
    std::size_t slot;                // in widths_
    std::vector<WidthGroup> groups;  // by ascending bits
    std::size_t last = 0;            // the group of the last cell
    std::uint64_t budget = 0;        // the padding the block's lines allow, so far
  };

  template <class OnCell>
  static void cut(std::string_view piece, char ending, OnCell onCell);
  void measureOtherLine(const std::size_t* widths, std::size_t cells, std::uint64_t lineBytes);
  template <class WidthOf>
  void measureCells(std::size_t n, std::uint64_t lineBytes, WidthOf widthOf);
  void takeColumn();
  // Cell i of a common line, `width` wide, joins the group of its column's block that the cell
  // above joined (every open block has one: takeColumn() made it), or another.
  [[gnu::always_inline]] void joinBlock(OpenBlock* blocks, std::size_t i, std::size_t width) {
    WidthGroup& group = blocks[i].groups.data()[blocks[i].last];
    if (group.holds(width)) [[likely]] {
      ++group.cells;
      group.widthSum += width;
      group.widest = std::max(group.widest, width);
    } else {
      column_ = i;
      tabEndedWidth_ = width;
      takeColumn();
      column_ = 0;
    }
  }
  void measureCell(std::size_t bytes, std::size_t width, char end);
  std::size_t spacesAfter(std::size_t i, std::size_t width) const;
  void writeCell(std::string_view text, std::size_t width, char end, std::string& out);
  void endLine();
  void closeBlocks(std::size_t keep);
  void settleShares();
  void noteCommonCells();
  static std::size_t contentWidth(const OpenBlock& block);
  void append(std::string& out, std::string_view text);
  void pad(std::string& out, std::size_t spaces);

  std::vector<std::size_t> widths_;   // the width of every block, in the order the blocks begin
  std::vector<OpenBlock> measuring_;  // the open blocks of the first pass, one per column
  std::vector<std::size_t> writing_;  // the widths of the open blocks of the second pass
  std::size_t nextBlock_ = 0;         // in widths_, the block the second pass begins next
  std::size_t column_ = 0;            // the column of the next cell in the current line
  bool tabEnded_ = false;             // the last cell seen was ended by a tab
  std::size_t tabEndedWidth_ = 0;     // and had this width
  std::uint64_t lineBytes_ = 0;       // of the line being measured, separators included
  std::uint64_t share_ = 0;           // lent to every open block by the lines since settleShares()
  // The cells of a line of the common kind, which begins with a block open for each of its
  // columns (but the last), while the first pass is at a line's beginning; 0 otherwise.
  std::size_t commonCells_ = 0;
  std::vector<std::size_t> otherWidths_;  // of a line measureLine() hands to measureOtherLine()
  std::function<void(std::string_view)> sink_;  // for long runs of output; none: all to `out`
};

}  // namespace skelmar::render
