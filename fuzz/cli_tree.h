#pragma once

// The command tree the command-line fuzzer runs: the program's own. The fuzzer replaces every
// handler, so nothing is saved or sent.

#include <memory>

#include "commandline/command.h"
#include "commands/command_tree.h"

namespace skelmar::fuzzing {

inline std::unique_ptr<commandline::Command> buildCliTree() {
  return commands::buildCommandTree();
}

}  // namespace skelmar::fuzzing
