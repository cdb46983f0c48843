#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/files.h"
#include "support/error.h"

namespace skelmar::platform {

// A wait as the user reads it: "10 s", or "250 ms" when it is not whole seconds.
std::string durationText(std::chrono::milliseconds wait);

// What one try at a lock found.
enum class LockAttempt { taken, heldByAnother, failed };

// Tries for the lock at `lockPath` until `attempt` takes it, fails (its error, set in `error`), or
// another process has held it for the whole of `wait`. Polled rather than waited for, so that a
// holder that never lets go (a run stopped with Ctrl-Z, a debugger) costs a bounded wait; the
// pauses grow from 1 ms to 50 ms, and `wait.onLongWait` is told once the wait grows long.
Status pollForLock(const std::string& lockPath, const LockWait& wait,
                   const std::function<LockAttempt(Error& error)>& attempt);

}  // namespace skelmar::platform
