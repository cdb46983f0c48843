#pragma once

#include <string>
#include <string_view>

#include "commandline/command.h"

namespace skelmar::manpage {

// The manual page of the program whose root is `root`, in the man(7) macro language, dated `date`
// (YYYY-MM-DD) in its title line beside the name and version: NAME, SYNOPSIS (a line per
// runnable command with its arguments and flags), DESCRIPTION (the root's long text), COMMANDS
// with one subsection per command (its use line, texts, aliases and flag listing, exactly as its
// --help shows them), OPTIONS, then the fixed sections of closing_sections.h.
std::string renderManPage(commandline::Command& root, std::string_view date);

}  // namespace skelmar::manpage
