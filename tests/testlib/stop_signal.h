#pragma once

#include <chrono>

#include "platform/file_descriptor.h"

namespace skelmar::testlib {

// A one-way signal that a server is stopping. Threads that wait on sockets poll its fd next to
// theirs, and pauses end early once it is raised, so a server stops without waiting out a
// scripted delay.
class StopSignal {
 public:
  StopSignal();

  // Raises the signal; it stays raised.
  void raise();
  bool raised() const;
  // Readable once the signal is raised.
  int fd() const { return fd_.get(); }
  // Waits for `duration` or until the signal is raised; true when the full time passed.
  bool sleepFor(std::chrono::milliseconds duration) const;

 private:
  platform::FileDescriptor fd_;
};

}  // namespace skelmar::testlib
