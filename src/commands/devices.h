#pragma once

#include "commandline/command.h"
#include "commands/app.h"

namespace skelmar::commands {

int devicesListCommand(App& app, commandline::Invocation& in);
int devicesGetCommand(App& app, commandline::Invocation& in);
int devicesDeleteCommand(App& app, commandline::Invocation& in);

}  // namespace skelmar::commands
