#pragma once

#include <string>
#include <vector>

#include "commandline/command.h"

namespace skelmar::commandline {

struct Candidate {
  std::string value;        // "messages", "--title", "-t"
  std::string description;  // the command's short text or the flag's help text
};

struct Completion {
  std::vector<Candidate> candidates;  // in the order they are offered
  // Whether the shell may offer file names (its own default completion) when no candidate is
  // offered.
  bool filesAllowed = true;
};

// What completing the last of `words` (an empty word when there are none) offers after the words
// before it, computed from the tree below `root` alone; no handler runs. Those words select a
// command as a run would. Offered, in order of precedence:
// - nothing (files allowed) when they select nothing or hold a malformed or unknown flag;
// - nothing (no files) after the help or version switch;
// - nothing (files allowed) after a flag that still waits for its value, for a word written as
//   "-flag=...", and after "--";
// - for a word beginning with "-": the command's required flags not typed yet, or when none of
//   them fits, every flag not typed yet, by long name, as "--name" and "-x" where these begin
//   with the word (no files);
// - otherwise the listed children that begin with the word, by name (only when no positional
//   word follows the command), then the required flags not typed yet that begin with it; files
//   are allowed when the command has no listed child. After `help` the children are those of the
//   command the words after it select. Below `completion` files are never allowed.
Completion completeCommandLine(const Command& root, std::vector<std::string> words);

}  // namespace skelmar::commandline
