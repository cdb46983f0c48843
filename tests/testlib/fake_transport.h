#pragma once

#include <string>
#include <vector>

#include "api/http_transport.h"

namespace skelmar::testlib {

// A transport that answers from a table instead of a network. Each registered exchange answers
// one request of that method and target (the path and query after the base URL), in the order
// registered; a request that matches none fails the test, and verify() fails it for every
// exchange no request used. Every request is recorded as sent. A request with a body sink gets
// the body of a successful reply there, five bytes at a time.
class FakeTransport final : public api::HttpTransport {
 public:
  explicit FakeTransport(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}

  // Requests are matched by what follows this address.
  void setBaseUrl(std::string baseUrl) { baseUrl_ = std::move(baseUrl); }
  // Registers a reply for one request.
  void answer(std::string method, std::string target, int status, std::string body);
  // Registers a failed exchange for one request.
  void fail(std::string method, std::string target, api::HttpError error);

  api::HttpResult send(const api::HttpRequest& request) override;

  const std::vector<api::HttpRequest>& requests() const { return requests_; }
  // Fails the test for each exchange that no request used, and forgets the table.
  void verify();

 private:
  struct Exchange {
    std::string method, target;
    api::HttpResult result;
    bool used = false;
  };
  std::string baseUrl_;
  std::vector<Exchange> exchanges_;
  std::vector<api::HttpRequest> requests_;
};

}  // namespace skelmar::testlib
