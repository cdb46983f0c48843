#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testlib/received_request.h"
#include "testlib/reply.h"
#include "testlib/test_certificates.h"

namespace skelmar::testlib {

// An HTTP/1.1 server on 127.0.0.1 whose replies a test scripts and which records every request
// it receives. It listens from start() on, on a port the system picks, and stops when it goes
// away: then every connection is closed at once, even one whose reply is paused.
//
// Requests are matched by path only (any method). The service keeps connections open between
// requests unless the client or the reply asks to close them. It also serves as a forward proxy
// for plain HTTP: a request with an absolute-form target is matched by the target's path.
class TestServer {
 public:
  // http://127.0.0.1:<port>; null (and a test failure) when it cannot listen.
  static std::unique_ptr<TestServer> start();
  // https://127.0.0.1:<port> with the certificate and key of `certificates`.
  static std::unique_ptr<TestServer> startTls(const TestCertificates& certificates);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const;
  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
  std::string baseUrl() const;
  // The same scheme and port with another host name, such as "localhost", to test other origins.
  std::string baseUrlFor(std::string_view host) const;

  // The reply to requests whose path (the target up to "?"; for an absolute-form target, its path
  // part) equals `path`; it replaces an earlier reply for that path.
  void on(std::string path, Reply reply);
  // The reply to everything else; at first a 404 with {"error":"no reply scripted"}.
  void setDefault(Reply reply);

  // The requests received so far, in the order they arrived; a request is recorded once its body
  // is in, before its reply goes out.
  std::vector<ReceivedRequest> requests() const;
  // The TCP connections accepted so far.
  std::size_t connections() const;

  struct State;  // opaque outside test_server.cpp

 private:
  explicit TestServer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace skelmar::testlib
