#include "render/truncate.h"

namespace skelmar::render {
namespace {

// What of a text of `size` bytes is kept (its first bytes), and what ends it.
struct Cut {
  std::size_t kept;
  std::string_view end;
};

Cut cutFor(std::size_t size, std::size_t maxLen) {
  constexpr std::string_view kEllipsis = "...";
  if (size <= maxLen) return {size, {}};
  if (maxLen < kEllipsis.size()) return {0, kEllipsis.substr(0, maxLen)};
  return {maxLen - kEllipsis.size(), kEllipsis};
}

}  // namespace

std::string truncate(std::string_view s, std::size_t maxLen) {
  std::string out;
  appendTruncated(out, s, maxLen);
  return out;
}

void appendTruncated(std::string& out, std::string_view s, std::size_t maxLen) {
  const Cut cut = cutFor(s.size(), maxLen);
  out += s.substr(0, cut.kept);
  out += cut.end;
}

void truncateInPlace(std::string& s, std::size_t maxLen) {
  const Cut cut = cutFor(s.size(), maxLen);
  s.resize(cut.kept);
  s += cut.end;
}

}  // namespace skelmar::render
