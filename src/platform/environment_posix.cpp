/*
 * Reads variables through getenv and returns copies of their values.
 */
#include <cstdlib>

#include "platform/environment.h"

namespace skelmar::platform {

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
  // getenv needs a terminating null, which a string_view may lack.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace skelmar::platform
