#pragma once

#include <string>
#include <vector>

#include "commandline/command.h"
#include "platform/output.h"

namespace skelmar::commandline {

// Runs the root with the program's arguments (without the program name): selects a command,
// parses its flags, and prints help, the version line or an error (with the usage block where
// one belongs) on `out` and `err`, or calls the handler. Gives the exit status, 0 or 1. The tree
// has the framework's commands and switches attached (attachAutomaticCommands) and is only read:
// one tree serves any number of runs.
int execute(const Command& root, std::vector<std::string> args, platform::Output& out,
            platform::Output& err);

}  // namespace skelmar::commandline
