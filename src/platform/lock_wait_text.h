#pragma once

#include <chrono>
#include <string>

#include "support/error.h"

namespace skelmar::platform {

// A wait as the user reads it: "10 s", or "250 ms" when it is not whole seconds.
std::string durationText(std::chrono::milliseconds wait);

// The failure of a lock that another process held for the whole of a wait.
Error heldByAnotherProcess(const std::string& lockPath, std::chrono::milliseconds waited);

}  // namespace skelmar::platform
