/*
 * Looks variables up in a map, and picks the first usable one among several names.
 */
#include "platform/environment.h"

namespace skelmar::platform {

std::optional<std::string> MapEnvironment::get(std::string_view name) const {
  // The map's std::less<> lets find() take the string_view without building a string.
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

std::string firstNonEmpty(const Environment& env, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    std::optional<std::string> value = env.get(name);
    if (value && !value->empty()) return *value;
  }
  return {};
}

}  // namespace skelmar::platform
