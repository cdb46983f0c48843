#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "commandline/command.h"
#include "support/error.h"

namespace skelmar::commandline {

// The position of the first command word: scanning from the left, "--" ends the scan; a word
// "--name" without "=" is a flag that also takes the next word, unless `command` defines that
// long name as a switch; so does a two-character word "-x" unless x is a switch of `command`;
// other words beginning with "-" and the empty word are skipped alone. The switches the framework
// attaches (help, version) are not looked at here: only those the program declares.
std::optional<std::size_t> findCommandWord(const Command& command,
                                           const std::vector<std::string>& words);

struct Selection {
  const Command* command = nullptr;  // the command reached, also when selection failed
  std::vector<std::string> words;    // the words left for it, its command words removed
  std::string calledAs;              // the command word that named it (the root: its name)
  std::optional<Error> error;        // "unknown command ..." for a word the root does not know
};

// Walks from `root` down the children that the command words name. Ends at the root with an
// error when a command word is left there that names no child, followed by the suggestion list.
// `programRun` is set for the words of the program's command line, in whose run a child that
// only the first command word selects exists (Command::onlyAsFirstWord): it is found there, and
// in every selection that the command it selects makes in turn.
Selection selectCommand(const Command& root, std::vector<std::string> words,
                        bool programRun = false);

}  // namespace skelmar::commandline
