#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/output.h"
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

// The most a configuration file may hold. A real one holds a few hundred bytes; this leaves room
// for any key and URL, and keeps a huge file from being read whole on every run.
inline constexpr std::uint64_t kMaxConfigFileSize = 1 << 20;

// Reads the file; a missing or unreadable file, or anything but a regular file (a FIFO, a
// directory, a device), gives the defaults. A file larger than kMaxConfigFileSize, and a symbolic
// link (to the file or its directory) that another user may have planted, fail: see
// platform::checkLinkOwners(). Writes nothing.
Result<Config> loadConfig(const platform::Environment& env);

// One command's own change to the settings, such as a new base URL.
using ConfigChange = std::function<void(Config&)>;

// How long a save waits for the lock that another run holds, and where it says that it waits.
// A save holds the lock for milliseconds (it reads and durably writes a file of a few hundred
// bytes), a second or two on a slow disk or network file system. A lock held for ten seconds
// belongs to a run that is stopped (Ctrl-Z, a debugger) and may never be let go: better to say so
// than to hang a script.
struct SaveWait {
  std::chrono::milliseconds limit{10'000};
  std::chrono::milliseconds noticeAfter{1'000};  // then the wait is announced
  platform::Output* notices = nullptr;           // standard error; none: the wait is silent
};

// Saves one command's change: reads the file as it is now, applies the change to that and writes
// the result back, replacing the file whole (the old content survives a failed save). Runs that
// save at the same moment take turns through a lock file beside the configuration
// (config.json.lock), held from the read to the replacement, so each keeps its change. A file
// that cannot be read or parsed now, or that the user could not write in place, is left as it is
// and the save fails; so is a file whose lock another run holds for longer than the wait allows,
// and a symbolic link that loadConfig() refuses. Gives the record written.
Result<Config> updateConfig(const ConfigChange& change, const platform::Environment& env,
                            const SaveWait& wait = {});

// Writes the whole record, the same way.
Status saveConfig(const Config& config, const platform::Environment& env,
                  const SaveWait& wait = {});

// The file's text for a record: four lines, the last without a line end.
std::string encodeConfig(const Config& config);

// Decodes a file's text into a fresh record (defaults not yet filled in).
Result<Config> decodeConfig(std::string_view text);

}  // namespace skelmar::config
