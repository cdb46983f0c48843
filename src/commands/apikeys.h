#pragma once

#include "commands/command_record.h"

// The apikeys group (alias keys): list, create, delete.
namespace skelmar::commands {

extern const CommandRecord apikeysCmd;
extern const CommandRecord apikeysListCmd;
extern const CommandRecord apikeysCreateCmd;
extern const CommandRecord apikeysDeleteCmd;

}  // namespace skelmar::commands
