#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output.h"
#include "render/column_layout.h"

namespace skelmar::render {

// Lines up tab-separated text in columns, the way listings print. The text is cut into cells: a
// cell ends at '\t' or '\v', a line ends at '\n' or '\f' (each also ending the line's last cell).
// The last cell of a line belongs to no column and is written as it is. Every other cell is
// padded with spaces to its column's width: the widest cell of the column block plus 2, where a
// block of column j is a longest run of consecutive lines that all have a cell j followed by a
// tab (so a line with fewer cells ends the blocks of the columns it lacks). Widths count UTF-8
// code points, each byte of an invalid sequence as one; display width is not considered.
//
// Text is held until flush() (see ColumnLayout for how it is lined up), except that a line holding
// no tab at all (an empty line, or text alone) ends every block, so it and everything before it are
// written at once; a '\f' also writes everything so far, and is written as a line break. Text
// between two 0xFF bytes (which valid UTF-8 never holds) is escaped: tabs and line breaks in it are
// plain characters, and the two 0xFF bytes are written but not counted.
//
// The aligner writes its text to `out` and leaves flushing `out` itself to its owner.
class ColumnAligner {
 public:
  explicit ColumnAligner(platform::Output& out);
  ColumnAligner(const ColumnAligner&) = delete;
  ColumnAligner& operator=(const ColumnAligner&) = delete;

  void write(std::string_view text);
  // Writes everything held, the last line without a line break when it has none.
  void flush();

 private:
  void append(std::string_view text);
  void endLine(bool formFeed);
  void emit(std::string_view text);

  platform::Output& out_;
  ColumnLayout layout_;
  // The held text, separators included, in chunks that grow up to a limit, so that a long table
  // is never copied to a larger buffer; a cell never spans two chunks.
  std::vector<std::string> chunks_;
  std::size_t cellBegin_ = 0;    // where the unfinished cell starts in the last chunk
  std::size_t lineColumns_ = 0;  // cells ended by a tab in the unfinished line
  bool escaped_ = false;         // inside an escaped run
  std::string pending_;          // output collected while writing
};

}  // namespace skelmar::render
