#pragma once

#include "commandline/command.h"
#include "commands/app.h"

namespace skelmar::commands {

int webhooksListCommand(App& app, commandline::Invocation& in);
int webhooksGetCommand(App& app, commandline::Invocation& in);
int webhooksCreateCommand(App& app, commandline::Invocation& in);
int webhooksDeleteCommand(App& app, commandline::Invocation& in);

}  // namespace skelmar::commands
