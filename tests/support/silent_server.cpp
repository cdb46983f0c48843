/*
 * Listens on a loopback port and holds every connection it accepts open, neither reading from it
 * nor writing to it, so a client that waits for a reply gets none. The constructor binds the
 * socket and hands it to one acceptor thread, which polls it together with the stop signal. The
 * destructor raises that signal and joins the thread before the shared state goes away.
 */
#include "silent_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/file_descriptor.h"
#include "stop_signal.h"

namespace skelmar::testing {

struct SilentServer::State {
  // Accepts until the stop signal is raised.
  void acceptLoop() {
    std::array<pollfd, 2> fds{{{listener.get(), POLLIN, 0}, {stop.fd(), POLLIN, 0}}};
    for (;;) {
      int n = ::poll(fds.data(), fds.size(), -1);
      if (n < 0 && errno == EINTR) continue;
      // Checked before accepting, so a raised stop signal wins even when a connection is pending.
      if (n < 0 || fds[1].revents != 0) return;
      platform::FileDescriptor accepted(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!accepted.valid()) continue;
      // Guards the list against connections(), which runs on the caller's thread.
      std::lock_guard lock(mutex);
      connections.push_back(std::move(accepted));
    }
  }

  platform::FileDescriptor listener;
  int port = 0;
  StopSignal stop;
  mutable std::mutex mutex;
  std::vector<platform::FileDescriptor> connections;
  std::thread acceptor;
};

SilentServer::SilentServer() : state_(std::make_unique<State>()) {
  // Non-blocking, so that accept() never waits for a connection that went away after poll().
  platform::FileDescriptor listener(
      ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname() reads back below.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (!listener.valid() ||
      ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener.get(), SOMAXCONN) != 0 ||
      ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ADD_FAILURE() << "the silent server cannot listen on 127.0.0.1: " << std::strerror(errno);
    return;
  }
  // Listener and port are set before the thread starts and not changed afterwards, so they need no
  // lock.
  state_->listener = std::move(listener);
  state_->port = ntohs(addr.sin_port);
  state_->acceptor = std::thread([s = state_.get()] { s->acceptLoop(); });
}

SilentServer::~SilentServer() {
  state_->stop.raise();
  // Not joinable when the constructor returned early, as no thread was started.
  if (state_->acceptor.joinable()) state_->acceptor.join();
  // The state's sockets close as it goes away.
}

int SilentServer::port() const {
  return state_->port;
}

std::size_t SilentServer::connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections.size();
}

}  // namespace skelmar::testing
