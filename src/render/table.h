#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/output.h"
#include "render/column_aligner.h"

namespace skelmar::render {

// A listing: a header row, its underline and one row per entry, aligned in columns by a
// ColumnAligner on `out`. Nothing is written before flush(), unless a cell holds a line break
// (see ColumnAligner).
class Table {
 public:
  explicit Table(platform::Output& out);

  // Writes the titles (ASCII letters in upper case) separated by tabs, then the underline row:
  // for each title as many U+2500 as it has characters, separated by tabs.
  void header(std::span<const std::string_view> titles);
  void header(std::initializer_list<std::string_view> titles) {
    header(std::span<const std::string_view>(titles.begin(), titles.size()));
  }
  // Writes the cells separated by tabs and ending with a line break. Cells are written as given:
  // a tab or a line break inside one ends a cell or a line there.
  void row(std::span<const std::string_view> cells);
  void row(std::initializer_list<std::string_view> cells) {
    row(std::span<const std::string_view>(cells.begin(), cells.size()));
  }
  // Writes the table.
  void flush();

 private:
  ColumnAligner aligner_;
  std::string line_;  // the header and underline rows being built
};

}  // namespace skelmar::render
