#pragma once

#include "commands/command_record.h"

// The webhooks group: list, get, create, delete.
namespace skelmar::commands {

extern const CommandRecord webhooksCmd;
extern const CommandRecord webhooksListCmd;
extern const CommandRecord webhooksGetCmd;
extern const CommandRecord webhooksCreateCmd;
extern const CommandRecord webhooksDeleteCmd;

}  // namespace skelmar::commands
