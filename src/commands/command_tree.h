#pragma once

#include <memory>

#include "commandline/command.h"
#include "commands/app.h"

namespace skelmar::commands {

// The whole command tree of skelmar: texts, argument rules and flags, and a handler on every
// command that runs, with the framework's own commands and switches attached. Built once; a run
// only reads it. Needs no configuration or client: without `app`, until bindHandlers() binds
// them, running a handler stops the program; with it (which must outlive the tree) every handler
// is bound as its command is made.
std::unique_ptr<commandline::Command> buildCommandTree(App* app = nullptr);

// The program's commands alone, before the framework attaches its own (for a test that adds a
// command of its own first), their handlers bound to `app` as buildCommandTree() binds them.
std::unique_ptr<commandline::Command> buildProgramCommands(App* app = nullptr);

// Binds every handler of a tree from buildCommandTree() to `app`, which must outlive the tree.
void bindHandlers(commandline::Command& root, App& app);

}  // namespace skelmar::commands
