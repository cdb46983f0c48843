// Feeds arbitrary text to the service's reader of request targets and checks what must hold for
// any target: it is taken exactly when it is a path whose every '%' begins an escape, its segments
// are the parts between the slashes and its parameters the non-empty parts between the '&', and
// what the client escapes reads back as the same segments and parameters.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/url.h"
#include "service/request_target.h"
#include "property.h"

using namespace skelmar;

using skelmar::fuzzing::check;

namespace {

bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool escapesWellFormed(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (i + 2 >= s.size()) return false;
    if (!isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
    i += 2;
  }
  return true;
}

std::size_t countOf(std::string_view s, char c) {
  std::size_t n = 0;
  for (char x : s)
    n += x == c;
  return n;
}

std::size_t nonEmptyParts(std::string_view s, char separator) {
  std::size_t n = 0;
  while (true) {
    const std::size_t end = s.find(separator);
    n += !s.substr(0, end).empty();
    if (end == std::string_view::npos) return n;
    s.remove_prefix(end + 1);
  }
}

// The target as the client writes it for these segments and parameters.
std::string escapedTarget(const service::RequestTarget& target) {
  std::string out;
  for (const std::string& segment : target.segments) {
    out += '/';
    out += api::escapePathSegment(segment);
  }
  char separator = '?';
  for (const auto& [name, value] : target.query) {
    out += separator;
    separator = '&';
    out += api::escapeQueryValue(name);
    out += '=';
    out += api::escapeQueryValue(value);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Result<service::RequestTarget> target = service::parseRequestTarget(text);

  const std::size_t mark = text.find('?');
  const std::string_view path = text.substr(0, mark);
  const std::string_view query = mark == std::string_view::npos ? "" : text.substr(mark + 1);
  const bool takes =
      !text.empty() && text[0] == '/' && escapesWellFormed(path) && escapesWellFormed(query);
  check(target.ok() == takes, "a path with well-formed escapes is taken, nothing else");
  if (!target) return 0;

  check(target->segments.size() == countOf(path, '/'), "one segment after every slash");
  check(target->query.size() == nonEmptyParts(query, '&'), "one parameter per non-empty part");
  if (text.find('%') == std::string_view::npos) {
    std::string joined;
    for (const std::string& segment : target->segments)
      joined += "/" + segment;
    check(joined == path, "without escapes the segments are the path's own parts");
  }
  for (const auto& [name, value] : target->query) {
    const std::string* first = target->param(name);
    check(first != nullptr, "a parameter is found by its name");
    for (const auto& [other, otherValue] : target->query) {
      if (other == name) {
        check(first == &otherValue, "the first parameter of a name is the one found");
        break;
      }
    }
  }

  const std::string again = escapedTarget(*target);
  Result<service::RequestTarget> back = service::parseRequestTarget(again);
  check(back.ok(), "an escaped target is taken");
  check(back->segments == target->segments, "escaped segments read back the same");
  check(back->query == target->query, "escaped parameters read back the same");
  return 0;
}
