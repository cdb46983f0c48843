/*
 * Saves a change through updateConfig and takes over its result; a failed save leaves the settings
 * in memory untouched.
 */
#include "commands/settings.h"

namespace skelmar::commands {

Status Settings::update(const config::ConfigChange& change, const platform::Environment& env,
                        const config::SaveWait& wait) {
  Result<config::Config> saved = config::updateConfig(change, env, wait);
  if (!saved) return saved.error();
  config_ = std::move(saved).value();
  return Status::success();
}

}  // namespace skelmar::commands
