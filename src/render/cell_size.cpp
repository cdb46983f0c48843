#include "render/cell_size.h"

#include "support/utf8.h"

namespace skelmar::render {
namespace {

// The separators are the four bytes from '\t' (9) to '\f' (12).
bool isSeparator(unsigned char b) {
  return static_cast<unsigned char>(b - '\t') <= '\f' - '\t';
}

}  // namespace

CellSize detail::countCellSize(std::string_view text) {
  CellSize size;
  size.bytes = text.size();
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      size.separated = size.separated || isSeparator(b);
      ++i;
    } else {
      i += utf8::decode(text.substr(i)).size;
    }
    ++size.width;
  }
  return size;
}

}  // namespace skelmar::render
