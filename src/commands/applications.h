#pragma once

#include "commandline/command.h"
#include "commands/app.h"

namespace skelmar::commands {

int appsListCommand(App& app, commandline::Invocation& in);
int appsGetCommand(App& app, commandline::Invocation& in);
int appsCreateCommand(App& app, commandline::Invocation& in);
int appsDeleteCommand(App& app, commandline::Invocation& in);

}  // namespace skelmar::commands
