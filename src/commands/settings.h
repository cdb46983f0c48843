#pragma once

#include <utility>

#include "config/config.h"
#include "platform/environment.h"
#include "support/error.h"

namespace skelmar::commands {

// The run's settings: what every handler reads, and one way to change them. A change goes to the
// file first (updateConfig: read the file as it is now, apply the one change, replace it); the
// run then takes the record written. Nothing else changes them, so nothing is ever undone.
class Settings {
 public:
  explicit Settings(config::Config loaded) : config_(std::move(loaded)) {}

  const config::Config& current() const { return config_; }

  // Saves the change, and takes what was saved as the run's settings. `wait` says how long the
  // save waits for another run's lock, and where it announces the wait.
  Status update(const config::ConfigChange& change, const platform::Environment& env,
                const config::SaveWait& wait = {});

 private:
  config::Config config_;
};

}  // namespace skelmar::commands
