#pragma once

#include <string>
#include <string_view>

#include "commandline/command.h"

namespace skelmar::manpage {

// The manual page of the program whose root is `root`, in the man(7) macro language, dated `date`
// (YYYY-MM-DD) in its title line beside the name and version: NAME (the name and `summary`, the
// line apropos searches), SYNOPSIS (a line per runnable command with its arguments and flags),
// DESCRIPTION (the root's long text), COMMANDS (a tagged entry per runnable command: synopsis,
// help text, its flags as an option list; the groups' commands in a subsection per group),
// OPTIONS, then the fixed sections of closing_sections.h. Laid out for 80 columns.
std::string renderManPage(commandline::Command& root, std::string_view date,
                          std::string_view summary);

}  // namespace skelmar::manpage
