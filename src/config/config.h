#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"
#include "support/error.h"

namespace skelmar::config {

// The settings that outlive a run: the user's API key (empty when none is stored) and the base
// URL of the service (never empty once loaded).
struct Config {
  std::string APIKey;
  std::string BaseURL;
};

// The service's public endpoint, used when the file names none.
std::string_view defaultBaseURL();

// The configuration file: ~/.skelmar/config.json, or the file .skelmar in the current directory
// when the home directory is unknown. Resolved afresh on every call.
std::string getConfigPath(const platform::Environment& env);

// Reads the file; a missing or unreadable file gives the defaults. Writes nothing.
Result<Config> loadConfig(const platform::Environment& env);

// Writes the record to the file, replacing it whole (the old content survives a failed save).
Status saveConfig(const Config& config, const platform::Environment& env);

// The file's text for a record: four lines, the last without a line end.
std::string encodeConfig(const Config& config);

// Decodes a file's text into a fresh record (defaults not yet filled in).
Result<Config> decodeConfig(std::string_view text);

}  // namespace skelmar::config
