#pragma once

#include <optional>
#include <string>

#include "platform/environment.h"

namespace skelmar::platform {

// The user's home directory as the platform names it (HOME here, USERPROFILE on Windows), or
// nothing when that variable is unset or empty.
std::optional<std::string> homeDirectory(const Environment& env);

}  // namespace skelmar::platform
