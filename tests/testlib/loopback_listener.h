#pragma once

#include <optional>
#include <string_view>

#include "platform/file_descriptor.h"
#include "testlib/stop_signal.h"

namespace skelmar::testlib {

// A TCP socket listening on 127.0.0.1 at a port the system picked.
struct LoopbackListener {
  platform::FileDescriptor socket;
  int port = 0;
};

// Listens on 127.0.0.1 on a free port; nothing (and a test failure naming `who`) when it cannot.
std::optional<LoopbackListener> listenOnLoopback(std::string_view who);

// Waits for the next connection on `listener`: the accepted socket, or an invalid one once `stop`
// is raised.
platform::FileDescriptor acceptUnlessStopped(const LoopbackListener& listener,
                                             const StopSignal& stop);

}  // namespace skelmar::testlib
