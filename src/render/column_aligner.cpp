#include "render/column_aligner.h"

#include <algorithm>
#include <array>

#include "support/utf8.h"

namespace skelmar::render {
namespace {

constexpr std::size_t kPadding = 2;
constexpr char kEscape = '\xFF';
constexpr std::size_t kWriteChunk = 1 << 16;
constexpr std::size_t kFirstTextChunk = 1 << 12;
constexpr std::size_t kLargestTextChunk = 1 << 20;

// The bytes the aligner acts on outside an escaped run.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (char c : {'\t', '\v', '\n', '\f', kEscape})
    special[static_cast<unsigned char>(c)] = true;
  return special;
}();

std::size_t codePoints(std::string_view s) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
    } else {
      i += utf8::decode(s.substr(i)).size;
    }
    ++count;
  }
  return count;
}

}  // namespace

ColumnAligner::ColumnAligner(platform::Output& out) : out_(out) {
  chunks_.emplace_back().reserve(kFirstTextChunk);
}

void ColumnAligner::write(std::string_view text) {
  std::size_t taken = 0;  // text before this is held or consumed
  std::size_t i = 0;
  while (i < text.size()) {
    if (escaped_) {
      const std::size_t end = text.find(kEscape, i);
      if (end == std::string_view::npos) break;
      escaped_ = false;
      i = end + 1;
      continue;
    }
    while (i < text.size() && !kSpecial[static_cast<unsigned char>(text[i])])
      ++i;
    if (i == text.size()) break;
    const char c = text[i];
    if (c == kEscape) {
      escaped_ = true;
      ++cellEscapes_;
      ++i;
      continue;
    }
    appendText(text.substr(taken, i - taken));
    taken = ++i;
    endCell();
    if (c == '\n' || c == '\f') endLine(c == '\f');
  }
  appendText(text.substr(taken));
}

void ColumnAligner::appendText(std::string_view text) {
  std::string& last = chunks_.back();
  if (last.size() + text.size() > last.capacity() && cellBegin_ > 0) {
    // Start the next chunk with the unfinished cell, which stays in one piece.
    const std::size_t unfinished = last.size() - cellBegin_;
    std::string next;
    next.reserve(
        std::max(std::min(2 * last.capacity(), kLargestTextChunk), unfinished + text.size()));
    next.append(last, cellBegin_);
    last.resize(cellBegin_);
    cellBegin_ = 0;
    chunks_.push_back(std::move(next));
  }
  chunks_.back().append(text);
}

void ColumnAligner::endCell() {
  const std::string_view cell = unfinishedCell();
  // Both bytes of each escaped run are written but do not count; a run left open at a flush
  // still has two taken off, as that cell ends its line and its width is never used.
  const std::size_t counted = codePoints(cell);
  const std::size_t uncounted = 2 * cellEscapes_;
  cells_.push_back({cell.size(), counted > uncounted ? counted - uncounted : 0});
  cellBegin_ = chunks_.back().size();
  cellEscapes_ = 0;
  escaped_ = false;
}

void ColumnAligner::endLine(bool formFeed) {
  const std::size_t cellsInLine = cells_.size() - lineBegin(lineEnds_.size());
  lineEnds_.push_back(cells_.size());
  // A line of one cell has nothing in any column, so no later line can change how the lines so
  // far print.
  if (formFeed || cellsInLine == 1) flush();
}

void ColumnAligner::flush() {
  if (!unfinishedCell().empty()) endCell();
  computePadding();
  writeLines();
  reset();
}

// Replaces the width of every cell that is followed by a tab with the spaces that follow it.
// Blocks are nested (a line with a cell j also has cells 0..j-1), so one pass over the lines with
// a stack of the open blocks, one per column, finds them all.
void ColumnAligner::computePadding() {
  const std::size_t lines = lineCount();
  for (std::size_t line = 0; line < lines; ++line) {
    const std::size_t begin = lineBegin(line);
    const std::size_t cells = lineEnd(line) - begin;
    const std::size_t columns = cells == 0 ? 0 : cells - 1;
    while (blocks_.size() > columns)
      closeBlock(blocks_.size() - 1, line);
    while (blocks_.size() < columns)
      blocks_.push_back({line, 0});
    for (std::size_t column = 0; column < columns; ++column) {
      Block& block = blocks_[column];
      block.width = std::max(block.width, cells_[begin + column].width + kPadding);
    }
  }
  while (!blocks_.empty())
    closeBlock(blocks_.size() - 1, lines);
}

void ColumnAligner::closeBlock(std::size_t column, std::size_t endLine) {
  const Block block = blocks_[column];
  blocks_.pop_back();
  for (std::size_t line = block.firstLine; line < endLine; ++line) {
    Cell& cell = cells_[lineBegin(line) + column];
    cell.width = block.width - cell.width;
  }
}

void ColumnAligner::writeLines() {
  std::size_t chunk = 0;
  std::size_t at = 0;  // in chunks_[chunk]
  const std::size_t lines = lineCount();
  for (std::size_t line = 0; line < lines; ++line) {
    const std::size_t begin = lineBegin(line);
    const std::size_t end = lineEnd(line);
    for (std::size_t i = begin; i < end; ++i) {
      const Cell& cell = cells_[i];
      while (cell.size > 0 && at == chunks_[chunk].size()) {
        ++chunk;
        at = 0;
      }
      pending_.append(chunks_[chunk], at, cell.size);
      at += cell.size;
      if (i + 1 < end) pending_.append(cell.width, ' ');
    }
    if (line + 1 < lines) pending_ += '\n';
    if (pending_.size() >= kWriteChunk) emit(pending_);
  }
  emit(pending_);
}

void ColumnAligner::emit(std::string_view text) {
  if (!text.empty()) out_.write(text);
  pending_.clear();
}

void ColumnAligner::reset() {
  chunks_.resize(1);
  chunks_.front().clear();
  cells_.clear();
  lineEnds_.clear();
  cellBegin_ = 0;
  cellEscapes_ = 0;
  escaped_ = false;
}

}  // namespace skelmar::render
