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
}

void Table::takeRow(std::span<const std::string_view> cells) {
  row_.clear();
  const char* separator = "";
  for (std::string_view cell : cells) {
    row_ += separator;
    separator = "\t";
    row_ += cell;
  }
  row_ += '\n';
}

void Table::measure(std::span<const std::string_view> cells) {
  takeRow(cells);
  layout_.measure(row_);
}

void Table::endMeasure() {
  layout_.endMeasure();
  layout_.write(header_, pending_);
}

void Table::write(std::span<const std::string_view> cells) {
  takeRow(cells);
  layout_.write(row_, pending_);
  emitIfLarge();
}

void Table::emitIfLarge() {
  if (pending_.size() < kWriteChunk) return;
  out_.write(pending_);
  pending_.clear();
}

void Table::finish() {
  if (!pending_.empty()) out_.write(pending_);
  pending_.clear();
  layout_.reset();
}

}  // namespace skelmar::render
