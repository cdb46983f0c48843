#include "testlib/stop_signal.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace skelmar::testlib {

namespace {

// Waits until `fd` is readable or `timeoutMs` passes (-1: no limit); true when readable.
bool waitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeoutMs);
    if (n >= 0) return n > 0;
    if (errno != EINTR) return true;
  }
}

}  // namespace

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void StopSignal::raise() {
  std::uint64_t one = 1;
  // The counter only grows and nobody reads it, so the fd stays readable from now on.
  [[maybe_unused]] ssize_t n = ::write(fd_.get(), &one, sizeof one);
}

bool StopSignal::raised() const {
  return waitReadable(fd_.get(), 0);
}

bool StopSignal::sleepFor(std::chrono::milliseconds duration) const {
  auto deadline = std::chrono::steady_clock::now() + duration;
  for (;;) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    if (waitReadable(fd_.get(), static_cast<int>(std::min<long long>(left.count(), 1 << 30))))
      return false;
  }
}

}  // namespace skelmar::testlib
