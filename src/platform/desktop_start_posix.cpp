#include "platform/desktop_start.h"

namespace skelmar::platform {

// Programs here are started from a shell; there is no desktop start to warn about.
bool showDesktopStartNotice(Output&) {
  return false;
}

}  // namespace skelmar::platform
