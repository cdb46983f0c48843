#pragma once

#include <string_view>

namespace skelmar {

// Stops the program on a fault in its own code (never on anything a user typed or a service
// answered): writes "skelmar: programming error: <message>" on standard error and aborts, in
// every build.
[[noreturn]] void programmingError(std::string_view message);

}  // namespace skelmar
