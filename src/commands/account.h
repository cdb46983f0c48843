#pragma once

#include "commands/command_record.h"

// The account and configuration commands: auth, logout, profile, config, config set.
namespace skelmar::commands {

extern const CommandRecord authCmd;
extern const CommandRecord logoutCmd;
extern const CommandRecord profileCmd;
extern const CommandRecord configCmd;
extern const CommandRecord configSetCmd;

}  // namespace skelmar::commands
