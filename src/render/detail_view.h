#pragma once

#include <string>
#include <string_view>

#include "platform/output.h"

namespace skelmar::render {

// The rule under a detail view's title: 38 U+2500 characters (114 bytes), without a line break.
std::string_view separatorLine();

// The first two lines of a detail view: `title` and the separator line, each ending "\n".
std::string detailTitle(std::string_view title);

// Writes them.
void writeDetailTitle(platform::Output& out, std::string_view title);

}  // namespace skelmar::render
