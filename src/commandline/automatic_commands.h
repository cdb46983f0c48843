#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commandline/command.h"

namespace skelmar::commandline {

// The commands the framework adds to a root with children, for one run with these words: `help`
// as its last child, then `completion` unless the program has a command of that name, then the
// hidden completion request command when the first command word of the run names it.
void attachAutomaticCommands(Command& root, const std::vector<std::string>& args);

// The help switch (--help, -h, "help for <name>") on every command that is processed or whose
// help is shown, and the version switch (--version, -v, "version for <name>") on a command with
// a version text. A flag of that name already there is kept; a letter already taken is left out.
void attachAutomaticSwitches(Command& command);

// The `help` command: "help [command]", whose words select the command whose help it prints,
// or that answers "Unknown help topic [`word`]" and the root's usage block on standard error.
std::unique_ptr<Command> makeHelpCommand(const Command& root);

// The `completion` command (completion_command.cpp): a group whose children bash, zsh, fish and
// powershell each write the completion script of their shell for `root` to standard output.
// Each takes the switch --no-descriptions (a script that asks for candidates without
// descriptions) and no positional word.
std::unique_ptr<Command> makeCompletionCommand(const Command& root);

// The words as a list of back-quoted texts, "[`a` `b`]"; a word that cannot stand between
// back-quotes (one holding a back-quote, a control character other than tab, invalid UTF-8 or
// U+FEFF) is shown in double quotes with backslash escapes instead.
std::string backQuotedList(const std::vector<std::string>& words);

}  // namespace skelmar::commandline
