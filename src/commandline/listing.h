#pragma once

#include "commandline/command.h"

namespace skelmar::commandline {

// Whether the command counts as one the user can pick: not hidden, not the framework's help
// command, and either runnable or with an available child of its own. Only available children
// are suggested, and they decide whether a command shows "[command]" forms in its usage.
bool isAvailable(const Command& command);

// Whether the command has at least one available child.
bool hasAvailableChildren(const Command& command);

// Whether the command appears under "Available Commands:" of its parent: when it is available,
// and always when it is named help.
bool isListed(const Command& command);

// Whether the command has at least one listed child.
bool hasListedChildren(const Command& command);

}  // namespace skelmar::commandline
