/*
 * Matches requests against a list of prepared replies. answer() and fail() append entries, send()
 * scans from the front and marks the entry it uses, and verify() reports the unmarked ones. The
 * log of requests is kept apart: send() adds to it before looking for a match, and verify() does
 * not clear it.
 */
#include "testlib/fake_transport.h"

#include <gtest/gtest.h>

namespace skelmar::testlib {

void FakeTransport::answer(std::string method, std::string target, int status, std::string body) {
  exchanges_.push_back(
      {std::move(method), std::move(target), api::HttpResponse{status, std::move(body)}});
}

void FakeTransport::fail(std::string method, std::string target, api::HttpError error) {
  exchanges_.push_back({std::move(method), std::move(target), std::move(error)});
}

namespace {

constexpr std::size_t kPieceBytes = 5;

}  // namespace

api::HttpResult FakeTransport::send(const api::HttpRequest& request) {
  requests_.push_back(request);
  const std::string target = request.url.starts_with(baseUrl_) ? request.url.substr(baseUrl_.size())
                                                               : "(another address) " + request.url;
  for (Exchange& exchange : exchanges_) {
    if (!exchange.used && exchange.method == request.method && exchange.target == target) {
      exchange.used = true;
      auto* response = std::get_if<api::HttpResponse>(&exchange.result);
      // A failed exchange, or a status of 400 and up, comes back whole even when a sink is set,
      // and the sink gets nothing.
      if (request.bodySink == nullptr || response == nullptr || response->status >= 400)
        return exchange.result;
      // A reply taken as it arrives comes in small pieces, as over a slow network.
      const std::string_view body = response->body;
      // substr() clips the last piece: 12 bytes arrive as 5, 5 and 2, and an empty body makes no
      // call.
      for (std::size_t at = 0; at < body.size(); at += kPieceBytes)
        request.bodySink->take(body.substr(at, kPieceBytes));
      return api::HttpResponse{response->status, {}};
    }
  }
  ADD_FAILURE() << "unexpected request: " << request.method << " " << target;
  // ADD_FAILURE() does not end the test, so the caller still needs a result to go on with.
  return api::HttpError{api::HttpError::Stage::NoReply, Error("unexpected request")};
}

void FakeTransport::verify() {
  for (const Exchange& exchange : exchanges_) {
    if (!exchange.used)
      ADD_FAILURE() << "exchange never requested: " << exchange.method << " " << exchange.target;
  }
  exchanges_.clear();
}

}  // namespace skelmar::testlib
