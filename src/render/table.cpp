#include "render/table.h"

#include "support/utf8.h"

namespace skelmar::render {
namespace {

constexpr std::string_view kRule = "\xE2\x94\x80";  // U+2500
constexpr std::size_t kWriteChunk = 1 << 16;

void appendUpperCase(std::string& out, std::string_view text) {
  for (char c : text)
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void appendUnderline(std::string& out, std::string_view title) {
  for (std::size_t n = utf8::countCodePoints(title); n > 0; --n)
    out += kRule;
}

// A line of cells none of which cuts the line elsewhere.
[[gnu::always_inline]] inline bool plain(std::span<const CellSize> sizes) {
  if (sizes.empty()) return false;
  for (const CellSize& size : sizes)
    if (size.separated) return false;
  return true;
}

}  // namespace

Table::Table(platform::Output& out, std::span<const std::string_view> titles) : out_(out) {
  const char* separator = "";
  for (std::string_view title : titles) {
    header_ += separator;
    separator = "\t";
    appendUpperCase(header_, title);
  }
  header_ += '\n';
  separator = "";
  for (std::string_view title : titles) {
    header_ += separator;
    separator = "\t";
    appendUnderline(header_, title);
  }
  header_ += '\n';
  layout_.measure(header_);
  layout_.writeLongRunsTo([this](std::string_view text) { send(text); });
}

// Each cell goes to the layout on its own, with the separator that follows it, so that no row is
// copied whole.
void Table::measure(std::span<const std::string_view> cells) {
  if (cells.empty()) layout_.measure({}, '\n');
  for (std::size_t i = 0; i < cells.size(); ++i)
    layout_.measure(cells[i], i + 1 < cells.size() ? '\t' : '\n');
}

void Table::measure(std::span<const std::string_view> cells, std::span<const CellSize> sizes) {
  if (!plain(sizes)) return measure(cells);
  layout_.measureLine(sizes);
}

void Table::endMeasure() {
  layout_.endMeasure();
  layout_.write(header_, pending_);
}

void Table::write(std::span<const std::string_view> cells) {
  writeLines();
  if (cells.empty()) layout_.write({}, pending_, '\n');
  // A huge cell, and the spaces that pad one, go out directly (see the constructor).
  for (std::size_t i = 0; i < cells.size(); ++i) {
    layout_.write(cells[i], pending_, i + 1 < cells.size() ? '\t' : '\n');
    if (pending_.size() >= kWriteChunk) emit();
  }
}

// A plain line is written straight into lines_, once what the generic writes left has gone out.
void Table::write(std::span<const std::string_view> cells, std::span<const CellSize> sizes) {
  if (!plain(sizes)) return write(cells);
  if (!pending_.empty()) emit();
  if (!lines_) lines_ = std::make_unique_for_overwrite<char[]>(kLinesBytes);
  char* end =
      layout_.writeLine(cells, sizes, lines_.get() + linesUsed_, lines_.get() + kLinesBytes);
  if (end == nullptr && linesUsed_ != 0) {
    writeLines();
    end = layout_.writeLine(cells, sizes, lines_.get(), lines_.get() + kLinesBytes);
  }
  if (end == nullptr) return write(cells);
  linesUsed_ = static_cast<std::size_t>(end - lines_.get());
}

std::span<char> Table::lineRoom(std::size_t bytes) {
  if (!pending_.empty()) emit();
  if (!lines_) lines_ = std::make_unique_for_overwrite<char[]>(kLinesBytes);
  if (kLinesBytes - linesUsed_ < bytes) writeLines();
  return {lines_.get() + linesUsed_, kLinesBytes - linesUsed_};
}

void Table::writeLines() {
  if (linesUsed_ != 0) out_.write(std::string_view(lines_.get(), linesUsed_));
  linesUsed_ = 0;
}

// Writes in slices, so that whatever buffers the output needs no room for a huge cell.
void Table::send(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); at += kWriteChunk)
    out_.write(text.substr(at, kWriteChunk));
}

void Table::emit() {
  send(pending_);
  if (pending_.capacity() > 4 * kWriteChunk) {
    std::string().swap(pending_);
  } else {
    pending_.clear();
  }
}

void Table::finish() {
  writeLines();
  emit();
  layout_.reset();
}

}  // namespace skelmar::render
