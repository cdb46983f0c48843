#pragma once

#include <string>
#include <vector>

#include "commandline/command.h"
#include "support/error.h"

namespace skelmar::commandline {

// Reads the words left for a selected command against its flags and gives the positional
// arguments in order. Forms: --name value, --name=value, -x value, -x=value, -xvalue, grouped
// switches (-hv, where a letter that takes a value takes the rest of the word or the next word),
// "--" ends the flags, a lone "-" is positional, a later value replaces an earlier one. The
// first malformed word, unknown flag, missing or rejected value is the error.
Result<std::vector<std::string>> parseFlags(Command& command,
                                            const std::vector<std::string>& words);

}  // namespace skelmar::commandline
