/*
 * Words the error for a lock that stayed held, with the wait in seconds only when it divides
 * evenly: 2000 gives "2 s", 1500 "1500 ms".
 */
#include "platform/lock_wait_text.h"

namespace skelmar::platform {

std::string durationText(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 == 0) return std::to_string(wait.count() / 1000) + " s";
  return std::to_string(wait.count()) + " ms";
}

Error heldByAnotherProcess(const std::string& lockPath, std::chrono::milliseconds waited) {
  return Error("another process holds " + lockPath + " (waited " + durationText(waited) + ")");
}

}  // namespace skelmar::platform
