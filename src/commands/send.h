#pragma once

#include "commands/command_record.h"

// Sending a notification: `messages send` and the root's `send` shortcut, the same flags and
// handler under two records.
namespace skelmar::commands {

extern const CommandRecord messagesSendCmd;
extern const CommandRecord sendCmd;

}  // namespace skelmar::commands
