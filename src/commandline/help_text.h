#pragma once

#include <string>

#include "commandline/command.h"

namespace skelmar::commandline {

// The help output: the long text (or the short text when there is none) with trailing white
// space removed and an empty line, then the usage block when the command is runnable or has
// children.
std::string helpText(const Command& command);

// The usage block: "Usage:" with the use line and/or the "[command]" form, then "Aliases:",
// "Available Commands:", "Flags:" and the closing "Use ..." line, each when it applies,
// separated by empty lines; it ends with a line end. Without `automaticSwitches` the block is
// that of a command not processed in the run, which shows only the program's own flags.
std::string usageText(const Command& command, bool automaticSwitches = true);

// One line per flag, sorted by long name, help texts aligned three spaces after the longest
// left part, default values appended unless they are the type's zero value; no final line end.
std::string flagListing(const Command& command, bool automaticSwitches = true);

// "<name> version <version text>" and a line end.
std::string versionLine(const Command& command);

}  // namespace skelmar::commandline
