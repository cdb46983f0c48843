#pragma once

#include <string_view>

namespace skelmar::service {

// Whether the two tokens are equal, in a time that depends on their lengths only, never on where
// they first differ: the check of a presented API key does not leak how much of it was right.
bool sameToken(std::string_view a, std::string_view b);

}  // namespace skelmar::service
