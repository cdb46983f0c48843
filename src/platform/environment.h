#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace skelmar::platform {

// Read access to environment variables, injected so that units test without touching the
// process's own environment.
class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value, or nothing when it is unset. An empty value is a value.
  virtual std::optional<std::string> get(std::string_view name) const = 0;
};

// The environment of this process.
class ProcessEnvironment final : public Environment {
 public:
  std::optional<std::string> get(std::string_view name) const override;
};

// A fixed set of variables, for tests.
class MapEnvironment final : public Environment {
 public:
  MapEnvironment() = default;
  MapEnvironment(std::initializer_list<std::pair<const std::string, std::string>> vars)
      : vars_(vars) {}
  void set(std::string name, std::string value) { vars_[std::move(name)] = std::move(value); }
  std::optional<std::string> get(std::string_view name) const override;

 private:
  std::map<std::string, std::string, std::less<>> vars_;
};

// The first of the named variables that is set and not empty, or an empty text.
std::string firstNonEmpty(const Environment& env, std::initializer_list<std::string_view> names);

}  // namespace skelmar::platform
