#pragma once

#include <string_view>

#include "platform/output.h"

namespace skelmar::platform {

// Whether a parent process with this executable name is the Windows desktop shell, that is,
// whether the program was started by a double-click rather than from a console: the name must be
// exactly "explorer.exe", byte for byte.
bool isDesktopShell(std::string_view exeName);

// On Windows, when the parent process is the desktop shell: writes a notice that this is a
// command-line tool to `err`, waits 5 seconds so that it can be read before the window closes,
// and returns true; the caller then ends the run with status 1. Returns false at once when the
// parent cannot be found or is anything else, and always on other systems.
bool showDesktopStartNotice(Output& err);

}  // namespace skelmar::platform
