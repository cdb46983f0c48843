#pragma once

#include <memory>

#include "commandline/command.h"
#include "commands/app.h"

namespace skelmar::commands {

// The whole command tree of skelmar, its handlers bound to `app` (which must outlive it).
std::unique_ptr<commandline::Command> buildCommandTree(App& app);

}  // namespace skelmar::commands
