/*
 * Builds the title block as one string, handed to the output in a single write.
 */
#include "render/detail_view.h"

#include <string>

namespace skelmar::render {

std::string_view separatorLine() {
  // Static, so that the returned view stays valid after the call.
  static const std::string line = [] {
    std::string s;
    for (int i = 0; i < 38; ++i)
      s += "\xE2\x94\x80";  // U+2500
    return s;
  }();
  return line;
}

std::string detailTitle(std::string_view title) {
  std::string lines(title);
  lines += '\n';
  lines += separatorLine();
  lines += '\n';
  return lines;
}

void writeDetailTitle(platform::Output& out, std::string_view title) {
  out.write(detailTitle(title));
}

}  // namespace skelmar::render
