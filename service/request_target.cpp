/*
 * Splits a raw request target into path segments and query pairs, then decodes each piece.
 * Splitting comes first, so an encoded separator such as %2F or %26 stays inside its piece. One
 * malformed escape fails the whole parse, because `forEachPart` stops as soon as its callback
 * returns false.
 */
#include "service/request_target.h"

#include <optional>

namespace skelmar::service {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside the text: in "%4" i + 2 is 2, the size, so it is refused.
    if (i + 2 >= s.size()) return std::nullopt;
    int high = hexValue(s[i + 1]), low = hexValue(s[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "%2F" this is 2 << 4 | 15 = 47, the '/'.
    out += static_cast<char>(high << 4 | low);
    // Skips the digits, so decoded text is not decoded again: "%2541" gives "%41".
    i += 2;
  }
  return out;
}

// Calls `each` with every part of `s` between separators (an empty `s` has one empty part).
template <class Each>
bool forEachPart(std::string_view s, char separator, Each each) {
  while (true) {
    std::size_t end = s.find(separator);
    // At the last part end is npos, and substr takes all that is left.
    if (!each(s.substr(0, end))) return false;
    if (end == std::string_view::npos) return true;
    s.remove_prefix(end + 1);
  }
}

}  // namespace

const std::string* RequestTarget::param(std::string_view name) const {
  for (const auto& [key, value] : query) {
    // The pointer leads into query, so it is good only while this target lives and query is
    // unchanged.
    if (key == name) return &value;
  }
  return nullptr;
}

Result<RequestTarget> parseRequestTarget(std::string_view target) {
  if (target.empty() || target[0] != '/') return Error("the request target is not a path");
  std::size_t mark = target.find('?');
  // mark counts from the '/', the path from the character after it, hence the - 1: in "/v1?x" mark
  // is 3 and the path has 2 characters.
  std::string_view path = target.substr(1, mark == std::string_view::npos ? mark : mark - 1);
  std::string_view query =
      mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);

  RequestTarget out;
  bool ok = forEachPart(path, '/', [&](std::string_view segment) {
    std::optional<std::string> decoded = percentDecode(segment);
    if (decoded) out.segments.push_back(std::move(*decoded));
    return decoded.has_value();
  });
  if (ok && !query.empty()) {
    ok = forEachPart(query, '&', [&](std::string_view pair) {
      // Empty pairs, as in "a=1&&b=2", are skipped.
      if (pair.empty()) return true;
      std::size_t equals = pair.find('=');
      // Without a '=' the whole pair is the name and the value is empty; "a=b=c" gives the name
      // "a" and the value "b=c".
      std::optional<std::string> name = percentDecode(pair.substr(0, equals));
      std::optional<std::string> value = percentDecode(
          equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
      if (!name || !value) return false;
      out.query.emplace_back(std::move(*name), std::move(*value));
      return true;
    });
  }
  if (!ok) return Error("malformed percent-encoding in the request target");
  return out;
}

}  // namespace skelmar::service
