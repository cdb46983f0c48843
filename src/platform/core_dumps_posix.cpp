/*
 * Chooses the mechanism at compile time: prctl on Linux, setrlimit elsewhere.
 */
#include "platform/core_dumps.h"

#if defined(__linux__)
#include <sys/prctl.h>
#else
#include <sys/resource.h>
#endif

namespace skelmar::platform {

void forbidCoreDumps() {
#if defined(__linux__)
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#else
  // The hard limit is zero too, so an unprivileged process cannot raise it again.
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
#endif
}

}  // namespace skelmar::platform
