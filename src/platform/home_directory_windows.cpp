/*
 * Takes the home directory from USERPROFILE in the given environment, without checking that it
 * exists.
 */
#include "platform/home_directory.h"

namespace skelmar::platform {

std::optional<std::string> homeDirectory(const Environment& env) {
  std::optional<std::string> home = env.get("USERPROFILE");
  if (!home || home->empty()) return std::nullopt;
  return home;
}

}  // namespace skelmar::platform
