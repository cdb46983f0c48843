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
// other words beginning with "-" and the empty word are skipped alone.
std::optional<std::size_t> findCommandWord(const Command& command,
                                           const std::vector<std::string>& words);

struct Selection {
  Command* command = nullptr;      // the command reached, also when selection failed
  std::vector<std::string> words;  // the words left for it, its command words removed
  std::optional<Error> error;      // "unknown command ..." for a word the root does not know
};

// Walks from `root` down the children that the command words name. Ends at the root with an
// error when a command word is left there that names no child, followed by the suggestion list.
Selection selectCommand(Command& root, std::vector<std::string> words);

}  // namespace skelmar::commandline
