/*
 * Accepts loopback connections on a background thread and stores their descriptors without reading
 * or writing, so a peer sees an open but mute socket. The constructor starts the thread, the mutex
 * guards the list it shares with connections(), and the destructor raises the stop signal before
 * it joins, since the loop ends only once accepting yields an invalid descriptor.
 */
#include "testlib/silent_server.h"

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/file_descriptor.h"
#include "testlib/loopback_listener.h"
#include "testlib/stop_signal.h"

namespace skelmar::testlib {

struct SilentServer::State {
  // Accepts until the stop signal is raised.
  void acceptLoop() {
    for (;;) {
      platform::FileDescriptor accepted = acceptUnlessStopped(listener, stop);
      if (!accepted.valid()) return;
      std::lock_guard lock(mutex);
      connections.push_back(std::move(accepted));
    }
  }

  LoopbackListener listener;
  StopSignal stop;
  mutable std::mutex mutex;
  std::vector<platform::FileDescriptor> connections;
  std::thread acceptor;
};

SilentServer::SilentServer() : state_(std::make_unique<State>()) {
  std::optional<LoopbackListener> listener = listenOnLoopback("the silent server");
  // Without a listener no thread starts, which is why the destructor asks joinable() first.
  if (!listener) return;
  state_->listener = std::move(*listener);
  state_->acceptor = std::thread([s = state_.get()] { s->acceptLoop(); });
}

SilentServer::~SilentServer() {
  state_->stop.raise();
  if (state_->acceptor.joinable()) state_->acceptor.join();
  // The state's sockets close as it goes away.
}

int SilentServer::port() const {
  return state_->listener.port;
}

std::size_t SilentServer::connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections.size();
}

}  // namespace skelmar::testlib
