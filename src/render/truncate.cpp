#include "render/truncate.h"

namespace skelmar::render {

std::string truncate(std::string_view s, std::size_t maxLen) {
  constexpr std::string_view kEllipsis = "...";
  if (s.size() <= maxLen) return std::string(s);
  if (maxLen < kEllipsis.size()) return std::string(kEllipsis.substr(0, maxLen));
  std::string out(s.substr(0, maxLen - kEllipsis.size()));
  out += kEllipsis;
  return out;
}

}  // namespace skelmar::render
