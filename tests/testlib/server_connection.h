#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "testlib/openssl_support.h"
#include "testlib/stop_signal.h"

namespace skelmar::testlib {

// One accepted connection of the test service, plain or TLS. Every wait also watches the server's
// stop signal, so a stopping server never waits for a client: once it is raised, reads and writes
// fail.
class ServerConnection {
 public:
  // Takes the accepted socket; `ssl` is null for plain HTTP, else a fresh SSL for the server side.
  ServerConnection(platform::FileDescriptor socket, SslPtr ssl, const StopSignal& stop);
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Completes the TLS handshake (nothing to do for plain HTTP); false when it failed.
  bool handshake();
  // Waits until a request may be read: true when bytes or the end of the stream are there, false
  // when the server stops.
  bool waitForRequest();

  // Reads exactly `n` bytes, appended to `out`.
  bool readExact(std::size_t n, std::string& out);
  // Reads a line ending in LF and gives it without its CRLF or LF. False when the stream ends or
  // fails first, or the line grows past `limit` bytes.
  bool readLine(std::string& out, std::size_t limit = kLineLimit);
  // Writes all of `bytes`.
  bool send(std::string_view bytes);
  // Ends the connection: TLS close_notify, then FIN after reading what is left unread.
  void close();

  static constexpr std::size_t kLineLimit = 64 << 10;

 private:
  // Waits until the socket is ready for `events`; false when the server stops.
  bool waitFor(short events) const;
  // Reads once from the socket into the buffer: the count read, 0 at the end, -1 on failure.
  long fill();
  // Waits until a TLS call that answered `result` can be retried; false when it cannot.
  bool retryTls(int result);
  // Makes sure unread bytes are buffered: false at the end of the stream or on failure.
  bool buffered();

  platform::FileDescriptor socket_;
  SslPtr ssl_;
  const StopSignal& stop_;
  std::string buffer_;  // read from the socket, not consumed yet, from bufferPos_ on
  std::size_t bufferPos_ = 0;
  bool closed_ = false;
};

}  // namespace skelmar::testlib
