#pragma once

#include <httplib.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "openssl_support.h"
#include "platform/file_descriptor.h"
#include "stop_signal.h"

namespace skelmar::testing {

// One accepted connection of the test service, plain or TLS, seen by httplib as the stream it
// parses requests from. Every wait also watches the server's stop signal, so a stopping server
// never waits for a client: once it is raised, reads and writes fail.
//
// It keeps the bytes consumed since beginRequest() (httplib reads the request line and headers
// through it, so they are there as sent), and after dropWrites() it swallows what httplib writes,
// because the service writes its replies itself.
class ServerConnection final : public httplib::Stream {
 public:
  // Takes the accepted socket; `ssl` is null for plain HTTP, else a fresh SSL for the server side.
  ServerConnection(platform::FileDescriptor socket, SslPtr ssl, const StopSignal& stop);
  ~ServerConnection() override;
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Completes the TLS handshake (nothing to do for plain HTTP); false when it failed.
  bool handshake();
  // Waits until a request may be read: true when bytes or the end of the stream are there, false
  // when the server stops.
  bool waitForRequest();
  // Starts a new request: forgets consumed bytes and lets httplib's writes through again.
  void beginRequest();
  // The bytes read since beginRequest().
  const std::string& consumed() const { return consumed_; }

  // Reads exactly `n` bytes, appended to `out`.
  bool readExact(std::size_t n, std::string& out);
  // Reads a line ending in LF and gives it without its CRLF or LF.
  bool readLine(std::string& out);
  // Writes all of `bytes`, even while httplib's writes are dropped.
  bool send(std::string_view bytes);
  // Swallows httplib's writes until the next beginRequest().
  void dropWrites() { dropping_ = true; }
  // Asks that the connection end after the current request.
  void markForClose() { markedForClose_ = true; }
  bool markedForClose() const { return markedForClose_; }
  // Ends the connection: TLS close_notify, then FIN after reading what is left unread.
  void close();

  // httplib::Stream
  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return socket_.get(); }

 private:
  // Waits until the socket is ready for `events`; false when the server stops.
  bool waitFor(short events) const;
  // Reads once from the socket into the buffer: the count read, 0 at the end, -1 on failure.
  ssize_t fill();
  // Waits until a TLS call that answered `result` can be retried; false when it cannot.
  bool retryTls(int result);

  platform::FileDescriptor socket_;
  SslPtr ssl_;
  const StopSignal& stop_;
  std::string buffer_;  // read from the socket, not consumed yet, from bufferPos_ on
  std::size_t bufferPos_ = 0;
  std::string consumed_;
  bool dropping_ = false;
  bool markedForClose_ = false;
  bool closed_ = false;
};

}  // namespace skelmar::testing
