#pragma once

#include <string>

namespace skelmar::manpage {

// The sections of the manual page that the command tree does not hold, in the man(7) macro
// language: EXIT STATUS (with the stream each kind of output goes to), ENVIRONMENT, FILES,
// EXAMPLES (recipes for scripts and CI jobs) and SEE ALSO.
std::string closingSections();

}  // namespace skelmar::manpage
