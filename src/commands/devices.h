#pragma once

#include "commands/command_record.h"

// The devices group: list, get, delete.
namespace skelmar::commands {

extern const CommandRecord devicesCmd;
extern const CommandRecord devicesListCmd;
extern const CommandRecord devicesGetCmd;
extern const CommandRecord devicesDeleteCmd;

}  // namespace skelmar::commands
