/*
 * Turns header text into a list of name and value pairs and searches it by name. The list keeps
 * repeated fields as separate entries; both lookups scan it from the front through
 * equalsIgnoringCase().
 */
#include "testlib/header_list.h"

#include <algorithm>

namespace skelmar::testlib {

namespace {

// Folds A to Z alone, so the result does not depend on the locale.
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Given both ends, std::equal() also compares lengths, so "Host" does not match "Hostname".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (equalsIgnoringCase(key, name)) return value;
  return std::nullopt;
}

std::size_t countHeader(const HeaderList& headers, std::string_view name) {
  return static_cast<std::size_t>(std::count_if(headers.begin(), headers.end(), [&](const auto& h) {
    return equalsIgnoringCase(h.first, name);
  }));
}

HeaderList parseHeaderLines(std::string_view block) {
  HeaderList headers;
  while (!block.empty()) {
    std::size_t end = block.find('\n');
    std::string_view line = block.substr(0, end);
    // A last line without a line feed is still parsed; the block then becomes empty and the loop
    // ends.
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first colon splits the line: "Host: a:80" gives "Host" and "a:80".
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    headers.emplace_back(std::string(line.substr(0, colon)),
                         std::string(trimBlanks(line.substr(colon + 1))));
  }
  return headers;
}

}  // namespace skelmar::testlib
