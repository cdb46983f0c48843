#pragma once

#include "api/client.h"
#include "config/config.h"
#include "platform/environment.h"

namespace skelmar::commands {

// What the handlers work with: the run's one configuration, the service client that refers to
// it, and the environment (for the configuration path).
struct App {
  config::Config& config;
  api::Client& client;
  const platform::Environment& env;
};

}  // namespace skelmar::commands
