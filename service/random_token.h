#pragma once

#include <cstddef>
#include <string>

#include "support/error.h"

namespace skelmar::service {

// `bytes` bytes from the kernel's random generator (getrandom(2)) as base64url text without
// padding: letters, digits, '-' and '_', safe in a path segment and a header.
Result<std::string> randomUrlToken(std::size_t bytes);

// `bytes` bytes from the kernel's random generator as lower-case hex digits.
Result<std::string> randomHex(std::size_t bytes);

}  // namespace skelmar::service
