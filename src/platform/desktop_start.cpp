/*
 * Compares the name exactly, case included: "Explorer.exe" does not match.
 */
#include "platform/desktop_start.h"

namespace skelmar::platform {

bool isDesktopShell(std::string_view exeName) {
  return exeName == "explorer.exe";
}

}  // namespace skelmar::platform
