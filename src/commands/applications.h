#pragma once

#include "commands/command_record.h"

// The applications group (alias apps): list, get, create, delete.
namespace skelmar::commands {

extern const CommandRecord appsCmd;
extern const CommandRecord appsListCmd;
extern const CommandRecord appsGetCmd;
extern const CommandRecord appsCreateCmd;
extern const CommandRecord appsDeleteCmd;

}  // namespace skelmar::commands
