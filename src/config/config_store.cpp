#include "config/config.h"
#include "platform/files.h"
#include "platform/home_directory.h"
#include "platform/path.h"

namespace skelmar::config {

std::string_view defaultBaseURL() {
  return SKELMAR_DEFAULT_BASE_URL;
}

std::string getConfigPath(const platform::Environment& env) {
  std::optional<std::string> home = platform::homeDirectory(env);
  if (!home) return ".skelmar";
  return platform::joinPath({*home, ".skelmar", "config.json"});
}

Result<Config> loadConfig(const platform::Environment& env) {
  Result<std::string> content = platform::readWholeFile(getConfigPath(env));
  if (!content) return Config{"", std::string(defaultBaseURL())};
  Result<Config> config = decodeConfig(*content);
  if (!config) return Error::wrap("failed to parse config", config.error());
  if (config->BaseURL.empty()) config->BaseURL = defaultBaseURL();
  return config;
}

Status saveConfig(const Config& config, const platform::Environment& env) {
  const std::string path = getConfigPath(env);
  const std::string dir = platform::parentPath(path);
  if (Status s = platform::createDirectories(dir); !s)
    return Error::wrap("failed to create config directory", s.error());
  // Encoding text members cannot fail, so there is no "failed to marshal config" path.
  if (Status s = platform::replaceFile(path, encodeConfig(config)); !s)
    return Error::wrap("failed to write config", s.error());
  return {};
}

}  // namespace skelmar::config
