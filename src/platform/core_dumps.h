#pragma once

namespace skelmar::platform {

// Keeps the process out of core dumps, which would hold the API key: on Linux the process is made
// non-dumpable (which also keeps other processes of the user from reading its memory), elsewhere
// on POSIX systems its core size limit is set to zero. Windows writes no core dumps by itself.
void forbidCoreDumps();

}  // namespace skelmar::platform
