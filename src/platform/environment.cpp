#include "platform/environment.h"

#include <cstdlib>

namespace skelmar::platform {

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> MapEnvironment::get(std::string_view name) const {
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
