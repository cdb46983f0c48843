#pragma once

#include <string_view>

namespace skelmar::platform {

// Keeps a reference to the program's own argument vector, so that a secret typed on the command
// line can be wiped from it once read.
void rememberArguments(int argc, char** argv);

// Overwrites, in the process's own argument list, every argument (not the program name) equal to
// `value` with as many 'x' characters, so that other users' process listings no longer show it.
// Does nothing where the platform keeps no such list.
void hideArgument(std::string_view value);

}  // namespace skelmar::platform
