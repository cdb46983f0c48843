#include "render/table.h"

#include "support/utf8.h"

namespace skelmar::render {
namespace {

constexpr std::string_view kRule = "\xE2\x94\x80";  // U+2500

void appendUpperCase(std::string& out, std::string_view text) {
  for (char c : text)
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void appendUnderline(std::string& out, std::string_view title) {
  for (std::size_t i = 0; i < title.size(); i += utf8::decode(title.substr(i)).size)
    out += kRule;
}

}  // namespace

Table::Table(platform::Output& out) : aligner_(out) {}

void Table::header(std::span<const std::string_view> titles) {
  line_.clear();
  const char* separator = "";
  for (std::string_view title : titles) {
    line_ += separator;
    separator = "\t";
    appendUpperCase(line_, title);
  }
  line_ += '\n';
  separator = "";
  for (std::string_view title : titles) {
    line_ += separator;
    separator = "\t";
    appendUnderline(line_, title);
  }
  line_ += '\n';
  aligner_.write(line_);
}

void Table::row(std::span<const std::string_view> cells) {
  bool first = true;
  for (std::string_view cell : cells) {
    if (!first) aligner_.write("\t");
    first = false;
    aligner_.write(cell);
  }
  aligner_.write("\n");
}

void Table::flush() {
  aligner_.flush();
}

}  // namespace skelmar::render
