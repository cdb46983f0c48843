#include "config/config.h"
#include "platform/files.h"
#include "platform/home_directory.h"
#include "platform/lock_wait.h"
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

// Refuses a link, at the file or at its directory, that another user may have planted.
Status checkLinks(const std::string& path) {
  if (Status s = platform::checkLinkOwners(platform::parentPath(path)); !s) return s;
  return platform::checkLinkOwners(path);
}

// Tells the user, once the wait has taken a moment, why nothing seems to happen.
platform::LockWait lockWait(const SaveWait& wait, const std::string& lockPath) {
  platform::LockWait lock{wait.limit, wait.noticeAfter, nullptr};
  if (platform::Output* notices = wait.notices) {
    lock.onLongWait = [notices, lockPath, limit = wait.limit] {
      notices->write("Another process holds " + lockPath + "; waiting up to " +
                     platform::durationText(limit) + " for it...\n");
      notices->flush();
    };
  }
  return lock;
}

}  // namespace

Result<Config> loadConfig(const platform::Environment& env) {
  const std::string path = getConfigPath(env);
  if (Status s = checkLinks(path); !s) return Error::wrap("failed to read config", s.error());
  bool tooLarge = false;
  Result<std::string> content = platform::readWholeFile(path, kMaxConfigFileSize, &tooLarge);
  if (!content) {
    if (tooLarge) return Error::wrap("failed to read config", content.error());
    return defaultConfig();
  }
  return parseConfig(*content);
}

Result<Config> updateConfig(const ConfigChange& change, const platform::Environment& env,
                            const SaveWait& wait) {
  const std::string path = getConfigPath(env);
  const std::string dir = platform::parentPath(path);
  if (Status s = platform::checkLinkOwners(dir); !s)
    return Error::wrap("failed to create config directory", s.error());
  if (Status s = platform::createDirectories(dir); !s)
    return Error::wrap("failed to create config directory", s.error());
  const std::string lockPath = path + ".lock";
  Result<platform::FileLock> lock = platform::lockFile(lockPath, lockWait(wait, lockPath));
  if (!lock) return Error::wrap("failed to lock config", lock.error());
  // Refused before anything is read: a file the user could not write in place stays as it is.
  if (Status s = platform::checkReplaceable(path); !s)
    return Error::wrap("failed to write config", s.error());

  // Another run may have saved since this one loaded: the change goes onto what is there now.
  Config config = defaultConfig();
  if (platform::fileExists(path)) {
    Result<std::string> content = platform::readWholeFile(path, kMaxConfigFileSize);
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

Status saveConfig(const Config& config, const platform::Environment& env, const SaveWait& wait) {
  Result<Config> saved = updateConfig([&](Config& stored) { stored = config; }, env, wait);
  if (!saved) return saved.error();
  return {};
}

}  // namespace skelmar::config
