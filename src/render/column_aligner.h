#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output.h"

namespace skelmar::render {

// Lines up tab-separated text in columns, the way listings print. The text is cut into cells: a
// cell ends at '\t' or '\v', a line ends at '\n' or '\f' (each also ending the line's last cell).
// The last cell of a line belongs to no column and is written as it is. Every other cell is
// padded with spaces to its column's width: the widest cell of the column block plus 2, where a
// block of column j is a longest run of consecutive lines that all have a cell j followed by a
// tab (so a line with fewer cells ends the blocks of the columns it lacks). Widths count UTF-8
// code points, each byte of an invalid sequence as one; display width is not considered.
//
// Text is held until flush(), except that a line holding no tab at all (an empty line, or text
// alone) ends every block, so it and everything before it are written at once; a '\f' also
// writes everything so far, and is written as a line break. Text between two 0xFF bytes (which
// valid UTF-8 never holds) is escaped: tabs and line breaks in it are plain characters, and the
// two 0xFF bytes are written but not counted.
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
  struct Cell {
    std::size_t size;   // bytes of text
    std::size_t width;  // code points; once the widths are known, the spaces that follow it
  };
  // A column block being measured.
  struct Block {
    std::size_t firstLine;
    std::size_t width;
  };

  void appendText(std::string_view text);
  std::string_view unfinishedCell() const {
    return std::string_view(chunks_.back()).substr(cellBegin_);
  }
  void endCell();
  void endLine(bool formFeed);
  std::size_t lineCount() const { return lineEnds_.size() + 1; }  // the unfinished one too
  std::size_t lineBegin(std::size_t line) const { return line == 0 ? 0 : lineEnds_[line - 1]; }
  std::size_t lineEnd(std::size_t line) const {
    return line < lineEnds_.size() ? lineEnds_[line] : cells_.size();
  }
  void computePadding();
  void closeBlock(std::size_t column, std::size_t endLine);
  void writeLines();
  void emit(std::string_view text);
  void reset();

  platform::Output& out_;
  // The held cells' text without the separators, in chunks that grow up to a limit, so that a
  // long table is never copied to a larger buffer; a cell never spans two chunks.
  std::vector<std::string> chunks_;
  std::vector<Cell> cells_;            // the held, ended cells, line after line
  std::vector<std::size_t> lineEnds_;  // for each ended line, the index in cells_ past its end
  std::size_t cellBegin_ = 0;          // where the unfinished cell starts in the last chunk
  std::size_t cellEscapes_ = 0;        // escaped runs begun in the unfinished cell
  bool escaped_ = false;               // inside an escaped run
  std::vector<Block> blocks_;          // open blocks while measuring, one per column
  std::string pending_;                // output collected while writing the lines
};

}  // namespace skelmar::render
