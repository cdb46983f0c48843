#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skelmar::testlib {

// HTTP header fields in the order they appear, names spelled as sent.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The value of the first field called `name` (in any case), or nothing.
std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name);
// How many fields are called `name` (in any case).
std::size_t countHeader(const HeaderList& headers, std::string_view name);

// Splits a header block ("Name: value" lines, each ending in CRLF or LF) into fields, values
// trimmed of surrounding blanks. Lines without a colon are skipped.
HeaderList parseHeaderLines(std::string_view block);

}  // namespace skelmar::testlib
