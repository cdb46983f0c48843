#pragma once

// The command tree the command-line fuzzer runs: the program's own. The fuzzer replaces every
// handler, so nothing is saved or sent.

#include <memory>

#include "api/client.h"
#include "commandline/command.h"
#include "commands/command_tree.h"
#include "config/config.h"
#include "platform/environment.h"

namespace skelmar::fuzzing {

inline std::unique_ptr<commandline::Command> buildCliTree() {
  static config::Config config{"fuzz-key", "http://127.0.0.1:9"};
  static const platform::MapEnvironment env;
  static api::Client client = api::NewClient(config, env);
  static commands::App app{config, client, env};
  return commands::buildCommandTree(app);
}

}  // namespace skelmar::fuzzing
