#pragma once

#include <string>
#include <vector>

#include "commandline/command.h"
#include "platform/output.h"

namespace skelmar::commandline {

// Runs the root with the program's arguments (without the program name): attaches the `help`
// and `completion` commands, selects a command, parses its flags, and prints help, the version
// line or an error (with the usage block where one belongs) on `out` and `err`, or calls the
// handler. Gives the exit status, 0 or 1. A tree serves one run: the run leaves the automatic
// commands and switches attached and the flags holding its values.
int execute(Command& root, std::vector<std::string> args, platform::Output& out,
            platform::Output& err);

}  // namespace skelmar::commandline
