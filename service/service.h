#pragma once

#include <memory>
#include <string>

#include "support/error.h"

namespace skelmar::service {

struct ServiceOptions {
  std::string host = "127.0.0.1";
  int port = 0;          // 0: any free port
  std::string dataFile;  // empty: the data lives in memory only
  std::string apiKey;    // empty: the stored keys, or a new random key when there are none
};

// The local service: the account's data behind the service's HTTP interface, listening on
// host:port from start() until stop() or destruction. Requests are served on a pool of threads,
// one at a time against the data. With a data file, the data is read from it at start (a missing
// file starts with three seeded devices) and written to it after every change.
class Service {
 public:
  // Loads or seeds the data, makes sure there is an API key, writes the data file when that
  // changed anything, binds and starts serving. Fails on a broken or unreadable data file, an
  // unwritable one, or an address it cannot listen on.
  static Result<std::unique_ptr<Service>> start(const ServiceOptions& options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  int port() const;
  // The full token of the API key printed at start.
  const std::string& apiKey() const;
  // "http://HOST:PORT" (an IPv6 host in brackets).
  std::string baseUrl() const;
  // False once serving has ended, by stop() or by a fault of the listening socket.
  bool running() const;
  // Stops serving and waits for the requests under way; idempotent.
  void stop();

  struct State;  // opaque outside service.cpp

 private:
  explicit Service(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace skelmar::service
