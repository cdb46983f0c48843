/*
 * Retries a caller's attempt at a lock, sleeping longer between tries, until it succeeds, fails or
 * runs out of time, and words the wait for the error message.
 */
#include "platform/lock_wait.h"

#include <algorithm>
#include <thread>

namespace skelmar::platform {

std::string durationText(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) return std::to_string(wait.count() / 1000) + " s";
  return std::to_string(wait.count()) + " ms";
}

Status pollForLock(const std::string& lockPath, const LockWait& wait,
                   const std::function<LockAttempt(Error& error)>& attempt) {
  const auto start = std::chrono::steady_clock::now();
  std::chrono::milliseconds pause{1};
  bool told = false;
  for (;;) {
    Error error("");
    switch (attempt(error)) {
      case LockAttempt::taken: return {};
      case LockAttempt::failed: return error;
      case LockAttempt::heldByAnother: break;
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    // Checked after the attempt, so even a limit of zero gets one try.
    if (waited >= wait.limit)
      return Error("another process holds " + lockPath + " (waited " + durationText(wait.limit) +
                   ")");
    if (!told && waited >= wait.noticeAfter && wait.onLongWait) {
      told = true;
      wait.onLongWait();
    }
    // Capped at the time left, so a last attempt still comes once the limit is reached.
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, wait.limit - waited));
    // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms.
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

}  // namespace skelmar::platform
