#pragma once

#include "commands/command_record.h"

// The messages group: list, get, delete (send is in send.h).
namespace skelmar::commands {

extern const CommandRecord messagesCmd;
extern const CommandRecord messagesListCmd;
extern const CommandRecord messagesGetCmd;
extern const CommandRecord messagesDeleteCmd;

}  // namespace skelmar::commands
