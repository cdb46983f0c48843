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

namespace {

// The record a file's text gives, with the default base URL filled in.
Result<Config> parseConfig(std::string_view text) {
  Result<Config> config = decodeConfig(text);
  if (!config) return Error::wrap("failed to parse config", config.error());
  if (config->BaseURL.empty()) config->BaseURL = defaultBaseURL();
  return config;
}

Config defaultConfig() {
  return Config{"", std::string(defaultBaseURL())};
}

}  // namespace

Result<Config> loadConfig(const platform::Environment& env) {
  Result<std::string> content = platform::readWholeFile(getConfigPath(env));
  if (!content) return defaultConfig();
  return parseConfig(*content);
}

Result<Config> updateConfig(const ConfigChange& change, const platform::Environment& env) {
  const std::string path = getConfigPath(env);
  const std::string dir = platform::parentPath(path);
  if (Status s = platform::createDirectories(dir); !s)
    return Error::wrap("failed to create config directory", s.error());
  Result<platform::FileLock> lock = platform::lockFile(path + ".lock");
  if (!lock) return Error::wrap("failed to lock config", lock.error());
  // Refused before anything is read: a file the user could not write in place stays as it is.
  if (Status s = platform::checkReplaceable(path); !s)
    return Error::wrap("failed to write config", s.error());

  // Another run may have saved since this one loaded: the change goes onto what is there now.
  Config config = defaultConfig();
  if (platform::fileExists(path)) {
    Result<std::string> content = platform::readWholeFile(path);
    if (!content) return Error::wrap("failed to read config", content.error());
    Result<Config> current = parseConfig(*content);
    if (!current) return current.error();
    config = std::move(current).value();
  }
  change(config);
  // Encoding text members cannot fail, so there is no "failed to marshal config" path.
  if (Status s = platform::replaceFile(path, encodeConfig(config)); !s)
    return Error::wrap("failed to write config", s.error());
  return config;
}

Status saveConfig(const Config& config, const platform::Environment& env) {
  Result<Config> saved = updateConfig([&](Config& stored) { stored = config; }, env);
  if (!saved) return saved.error();
  return {};
}

}  // namespace skelmar::config
