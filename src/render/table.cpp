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
  for (std::size_t i = 0; i < title.size(); i += utf8::decode(title.substr(i)).size)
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

// Each cell goes to the layout on its own, with the separator that follows it, so that no row is
// copied whole.
void Table::measure(std::span<const std::string_view> cells) {
  if (cells.empty()) layout_.measure({}, '\n');
  for (std::size_t i = 0; i < cells.size(); ++i)
    layout_.measure(cells[i], i + 1 < cells.size() ? '\t' : '\n');
}

void Table::endMeasure() {
  layout_.endMeasure();
  layout_.write(header_, pending_);
}

void Table::write(std::span<const std::string_view> cells) {
  if (cells.empty()) layout_.write({}, pending_, '\n');
  for (std::size_t i = 0; i < cells.size(); ++i) {
    layout_.write(cells[i], pending_, i + 1 < cells.size() ? '\t' : '\n');
    emitIfLarge();
  }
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
