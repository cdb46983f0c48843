/*
 * Compares two tokens by gathering every byte difference into one value, with no early exit.
 */
#include "service/same_token.h"

#include <algorithm>

namespace skelmar::service {

bool sameToken(std::string_view a, std::string_view b) {
  // Unequal lengths set a bit that nothing clears.
  unsigned difference = a.size() == b.size() ? 0u : 1u;
  std::size_t length = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < length; ++i) {
    auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
    auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
    difference |= static_cast<unsigned>(x ^ y);
  }
  return difference == 0;
}

}  // namespace skelmar::service
