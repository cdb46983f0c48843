/*
 * Applies the cut computed by cutFor() to a new string, to the end of another, or in place.
 */
#include "render/truncate.h"

namespace skelmar::render {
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
  // kept never exceeds the current size, so this only shortens.
  s.resize(cut.kept);
  s += cut.end;
}

}  // namespace skelmar::render
