#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "render/cell_size.h"
#include "render/column_layout.h"

namespace skelmar::render {

// A listing on `out`: a header row, its underline and one row per entry, lined up in columns (see
// ColumnLayout). The rows are given twice, in the same order: once to measure the columns, then
// again to write them, so that no row is held in between. Use printTable.
class Table {
 public:
  // The titles (ASCII letters in upper case) separated by tabs, then the underline row: for
  // each title as many U+2500 as it has characters, separated by tabs.
  Table(platform::Output& out, std::span<const std::string_view> titles);
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // A row: the cells separated by tabs and ending with a line break. Cells are taken as given: a
  // tab or a line break inside one ends a cell or a line there.
  void measure(std::span<const std::string_view> cells);
  // The same, with the sizes of the cells (sizeOfCell) known already.
  void measure(std::span<const std::string_view> cells, std::span<const CellSize> sizes);
  // A row none of whose cells holds a separator, by the widths of its cells but the last
  // (widthOf(i)), and its bytes, separators included (see ColumnLayout::measureLine()).
  template <class WidthOf>
  void measureLine(std::size_t cells, std::uint64_t lineBytes, WidthOf widthOf) {
    layout_.measureLine(cells, lineBytes, widthOf);
  }
  // After the last measured row.
  void endMeasure();
  void write(std::span<const std::string_view> cells);
  void write(std::span<const std::string_view> cells, std::span<const CellSize> sizes);
  // Rows may also be written straight into the output's buffer, as ColumnLayout::writeLine()
  // would write them, while openWidths() gives the widths of their columns (a row of `cells`
  // cells, none holding a separator). lineRoom() gives room for at least `bytes` (at most half
  // of kLinesBytes) after the rows written before, which linesWritten() then counts, up to `end`.
  const std::size_t* openWidths(std::size_t cells) const { return layout_.openWidths(cells); }
  std::span<char> lineRoom(std::size_t bytes);
  void linesWritten(const char* end) { linesUsed_ = static_cast<std::size_t>(end - lines_.get()); }
  static constexpr std::size_t kLinesBytes = 1 << 17;  // plain lines go out in pieces this size

  // After the last written row.
  void finish();

 private:
  void emit();
  void writeLines();
  void send(std::string_view text);

  platform::Output& out_;
  ColumnLayout layout_;
  std::string header_;             // the header and underline rows
  std::string pending_;            // output not yet written, from the generic writes
  std::unique_ptr<char[]> lines_;  // or from plain lines (never both at once)
  std::size_t linesUsed_ = 0;
};

// Prints a listing: `rows(row)` calls row(cells) for every row in order; it is called twice and
// must give the same rows both times.
template <class Rows>
void printTable(platform::Output& out, std::span<const std::string_view> titles, Rows&& rows) {
  Table table(out, titles);
  rows([&table](std::span<const std::string_view> cells) { table.measure(cells); });
  table.endMeasure();
  rows([&table](std::span<const std::string_view> cells) { table.write(cells); });
  table.finish();
}

}  // namespace skelmar::render
