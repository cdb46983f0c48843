#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "commandline/command.h"

namespace skelmar::commandline {

// What the framework adds to a tree, once, when the program has built it: to a root with
// children, `help` as its last child, then `completion` unless the program has a command of that
// name, then the hidden completion request command, which only a run's first command word
// selects; and the automatic switches on every command of the tree. A tree that has them already
// is left as it is.
void attachAutomaticCommands(Command& root);
// How many commands attachAutomaticCommands adds to a root at most, and switches to a command.
constexpr std::size_t kAutomaticCommandCount = 3;
constexpr std::size_t kAutomaticSwitchCount = 2;

// The help switch (--help, -h, "help for <name>") on the command, and the version switch
// (--version, -v, "version for <name>") on a command with a version text. A flag of that name
// already there is kept; a letter already taken is left out. attachAutomaticCommands has them
// added to each command when its flags are first read: selection never reads them (only
// a processed command's flags do), so a run adds them to the few commands it looks at.
void attachAutomaticSwitches(Command& command);

// The `help` command: "help [command]", whose words select the command whose help it prints,
// or that answers "Unknown help topic [`word`]" and the root's usage block on standard error.
std::unique_ptr<Command> makeHelpCommand(const Command& root);

// The words as a list of back-quoted texts, "[`a` `b`]"; a word that cannot stand between
// back-quotes (one holding a back-quote, a control character other than tab, invalid UTF-8 or
// U+FEFF) is shown in double quotes with backslash escapes instead.
std::string backQuotedList(const std::vector<std::string>& words);

}  // namespace skelmar::commandline
