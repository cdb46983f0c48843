#pragma once

#include <string_view>

namespace skelmar {

// The text without white space (Unicode's White_Space property) at either end.
std::string_view trimSpace(std::string_view text);

}  // namespace skelmar
