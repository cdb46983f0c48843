#pragma once

#include <memory>
#include <string>

#include "service/data_file.h"
#include "support/error.h"

namespace skelmar::service {

struct ServiceOptions {
  std::string host = "127.0.0.1";
  int port = 0;          // 0: any free port
  std::string dataFile;  // an SQLite database; empty: the data lives in memory only
  std::string apiKey;    // empty: the stored keys, or a new random key when there are none
  Notice notice;         // hears what start() changed on its own (a data file's permissions)
};

// The local service: the account's data behind the service's HTTP interface, listening on
// host:port from start() until stop() or destruction. Each connection is served on a thread of
// its own; requests work on the data one at a time, each in one transaction that is committed
// before its reply goes out (a request that only reads, in a read transaction). With a data file
// the data lives in that SQLite database (created with three seeded devices when missing),
// otherwise in memory; one service at a time may use a data file.
class Service {
 public:
  // Opens or seeds the data, makes sure there is an API key, binds and starts serving. Fails on
  // a data file that is not this service's database, one that cannot be written, one that
  // another service uses, or an address it cannot listen on.
  static Result<std::unique_ptr<Service>> start(const ServiceOptions& options);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  int port() const;
  // The full token of the API key printed at start: the one given in the options or a new one.
  // Empty when neither: the stored keys' tokens cannot be shown again.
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
