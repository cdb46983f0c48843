#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commandline/command.h"
#include "support/error.h"

namespace skelmar::commandline {

// What the words left for a selected command hold: its flags' values and the positional
// arguments in order.
struct ParsedFlags {
  FlagValues values;
  std::vector<std::string> positional;
};

// Reads the words left for a selected command against its flags. Forms: --name value, --name=value,
// -x value, -x=value, -xvalue, grouped switches (-hv, where a letter that takes a value takes the
// rest of the word or the next word),
// "--" ends the flags, a lone "-" is positional, a later value replaces an earlier one. The
// first malformed word, unknown flag, missing or rejected value is the error.
Result<ParsedFlags> parseFlags(const Command& command, const std::vector<std::string>& words);

// What the words of a command line that is still being typed hold for the command.
struct UnfinishedFlags {
  FlagValues values;
  std::vector<std::string> positional;
  // Set when the last word is a flag whose value is still to come ("--limit", "-t", "-ht"):
  // the error parseFlags reports for it.
  std::optional<Error> missingValue;
  bool endOfFlags = false;  // "--" was among the words: every later word is positional
};

// Reads the words as parseFlags does, except that a value missing after the last word is no
// error. Malformed words, unknown flags and rejected values are.
Result<UnfinishedFlags> parseUnfinishedFlags(const Command& command,
                                             const std::vector<std::string>& words);

}  // namespace skelmar::commandline
