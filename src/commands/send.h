#pragma once

#include "commandline/command.h"
#include "commands/app.h"

namespace skelmar::commands {

// Sends a notification: `messages send` and the root's `send` shortcut.
int messagesSendCommand(App& app, commandline::Invocation& in);

}  // namespace skelmar::commands
