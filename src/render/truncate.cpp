#include "render/truncate.h"

namespace skelmar::render {

std::string truncate(std::string_view s, std::size_t maxLen) {
  std::string out;
  appendTruncated(out, s, maxLen);
  return out;
}

void appendTruncated(std::string& out, std::string_view s, std::size_t maxLen) {
  constexpr std::string_view kEllipsis = "...";
  if (s.size() <= maxLen) {
    out += s;
  } else if (maxLen < kEllipsis.size()) {
    out += kEllipsis.substr(0, maxLen);
  } else {
    out += s.substr(0, maxLen - kEllipsis.size());
    out += kEllipsis;
  }
}

}  // namespace skelmar::render
