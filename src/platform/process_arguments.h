#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skelmar::platform {

// The program's arguments after its name, as UTF-8 text. On Windows they come from the
// wide-character command line, so that words outside the ANSI code page arrive intact; elsewhere
// they are `argv` as it is.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Keeps a reference to the program's own argument vector, so that a secret typed on the command
// line can be wiped from it once read.
void rememberArguments(int argc, char** argv);

// Overwrites, in the process's own argument list, every argument (not the program name) equal to
// `value` with as many 'x' characters, so that other users' process listings no longer show it.
// On Windows the list is the process's command line, where the value is overwritten wherever it
// stands as a whole word.
void hideArgument(std::string_view value);

}  // namespace skelmar::platform
