#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "json/document.h"
#include "service/service.h"
#include "testlib/temp_dir.h"

namespace skelmar::testlib {

// One reply of the service, with its body decoded.
struct Answer {
  int status = 0;
  std::string body;
  std::string contentType;
  std::string allow;
  json::Document json;  // null when the body is not JSON (which is a test failure)

  json::Value operator[](std::string_view key) const { return json.root()[key]; }
  std::size_t size() const { return json.root().items().size(); }
  json::Value item(std::size_t i) const { return json.root().items()[i]; }
};

// A service started in-process on a free port of 127.0.0.1, with a data file (an SQLite database)
// in a fresh directory, and a client that talks to it over HTTP.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }

  // (Re)starts the service with these options; the port is always 0 and, unless the options name
  // one, the data file is dataFile().
  void start(service::ServiceOptions options = {});
  void stop() { service.reset(); }
  // Restarts on the same data file with the key the running service printed: a restart without
  // a key does not know any (the file keeps only their digests).
  void restart();
  // Stops the service and runs the SQL on its data file (a test failure when that fails).
  void editDataFile(std::string_view sql);

  std::string dataFile() const { return (dir / "data.db").string(); }

  // The request as given (the target is sent byte for byte), with the start key as Token unless
  // `token` says otherwise (nullopt: no Token header at all).
  Answer call(std::string_view method, std::string_view target, std::string_view body = {},
              std::optional<std::string> token = std::nullopt, bool sendToken = true);
  Answer get(std::string_view target) { return call("GET", target); }
  Answer post(std::string_view target, std::string_view body) { return call("POST", target, body); }
  Answer del(std::string_view target) { return call("DELETE", target); }
  Answer withoutToken(std::string_view method, std::string_view target,
                      std::string_view body = {}) {
    return call(method, target, body, std::nullopt, false);
  }
  Answer withToken(std::string_view token, std::string_view method, std::string_view target,
                   std::string_view body = {}) {
    return call(method, target, body, std::string(token));
  }

  // Creates the object and gives its TID (a test failure when that is refused).
  std::string create(std::string_view collection, std::string_view body);
  // The TIDs of the seeded devices, in their order.
  std::vector<std::string> deviceTids();

  testlib::TempDir dir;
  std::unique_ptr<service::Service> service;
  std::string knownKey;  // the last key a start printed
};

// Whether the text has the form 2026-12-15T22:30:00Z.
bool isUtcTimestamp(std::string_view text);

}  // namespace skelmar::testlib
