#pragma once

#include <string>

#include "commandline/command.h"

namespace skelmar::manpage {

// The manual page of the program whose root is `root`, in the man(7) macro language: NAME,
// SYNOPSIS, DESCRIPTION (the root's long text), COMMANDS with one subsection per command (its use
// line, texts, aliases and flag listing, exactly as its --help shows them), FILES and ENVIRONMENT.
std::string renderManPage(commandline::Command& root);

}  // namespace skelmar::manpage
