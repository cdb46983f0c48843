#include "platform/core_dumps.h"

namespace skelmar::platform {

// Nothing to do: Windows writes a dump of a crashed process only where the user has set one up.
void forbidCoreDumps() {}

}  // namespace skelmar::platform
