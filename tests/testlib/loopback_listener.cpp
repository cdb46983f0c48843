/*
 * Opens a listening TCP socket on the loopback address and takes connections from it until told to
 * stop. The listener is non-blocking, so the waiting happens in poll(), which watches the stop
 * signal's descriptor as well.
 */
#include "testlib/loopback_listener.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace skelmar::testlib {

std::optional<LoopbackListener> listenOnLoopback(std::string_view who) {
  // Non-blocking, so that accept() never waits for a connection that went away after poll().
  // Without SO_REUSEPORT: no other listener may share the port.
  platform::FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port; getsockname() below then writes the chosen one into
  // addr, in network byte order.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (!socket.valid() ||
      ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(socket.get(), SOMAXCONN) != 0 ||
      ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ADD_FAILURE() << who << " cannot listen on 127.0.0.1: " << std::strerror(errno);
    return std::nullopt;
  }
  return LoopbackListener{std::move(socket), ntohs(addr.sin_port)};
}

platform::FileDescriptor acceptUnlessStopped(const LoopbackListener& listener,
                                             const StopSignal& stop) {
  std::array<pollfd, 2> fds{{{listener.socket.get(), POLLIN, 0}, {stop.fd(), POLLIN, 0}}};
  for (;;) {
    int n = ::poll(fds.data(), fds.size(), -1);
    if (n < 0 && errno == EINTR) continue;
    // Stop is tested before accepting, so a connection that arrives at the same moment is not
    // taken.
    if (n < 0 || fds[1].revents != 0) return {};
    // On Linux the accepted socket does not inherit the listener's non-blocking mode. When
    // accept4() yields no socket, the loop goes back to poll().
    platform::FileDescriptor accepted(
        ::accept4(listener.socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (accepted.valid()) return accepted;
  }
}

}  // namespace skelmar::testlib
