#pragma once

#include "commandline/command.h"
#include "commands/app.h"

namespace skelmar::commands {

int apikeysListCommand(App& app, commandline::Invocation& in);
int apikeysCreateCommand(App& app, commandline::Invocation& in);
int apikeysDeleteCommand(App& app, commandline::Invocation& in);

}  // namespace skelmar::commands
