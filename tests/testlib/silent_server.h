#pragma once

#include <cstddef>
#include <memory>

namespace skelmar::testlib {

// Listens on 127.0.0.1 on a port the system picks, accepts connections and never sends a byte
// nor reads one: a peer for testing time-outs of TLS handshakes and of waiting for headers. It
// closes every connection when it goes away.
class SilentServer {
 public:
  SilentServer();  // records a test failure when it cannot listen
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int port() const;
  // The connections accepted so far.
  std::size_t connections() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace skelmar::testlib
