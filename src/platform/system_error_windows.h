#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "support/error.h"

namespace skelmar::platform {

// The system's description of an error code (from GetLastError), without the final period and
// line break.
std::string systemMessage(DWORD code);

// "<op> <subject>: <the system's description>", from GetLastError().
Error lastSystemError(std::string_view op, std::string_view subject);

}  // namespace skelmar::platform
