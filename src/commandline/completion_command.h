#pragma once

#include <memory>

#include "commandline/command.h"

namespace skelmar::commandline {

// The `completion` command: a group whose children bash, zsh, fish and powershell each write the
// completion script of their shell for `root` to standard output. Each takes the switch
// --no-descriptions (a script that asks for candidates without descriptions) and no positional
// word. The children are made when first looked at: `root` must outlive the command.
std::unique_ptr<Command> makeCompletionCommand(const Command& root);

}  // namespace skelmar::commandline
