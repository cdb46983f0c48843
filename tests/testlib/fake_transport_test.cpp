// The table transport itself: a test that sends what it did not register, or registers what it
// never sends, fails.
#include "testlib/fake_transport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace skelmar {
using namespace skelmar::testlib;
namespace {

api::HttpRequest request(std::string method, std::string url) {
  return api::HttpRequest{std::move(method), std::move(url), {}, std::nullopt};
}

// A failed exchange gives -1, which is no HTTP status, so comparing it with an expected status
// fails without touching a response that is not there.
int statusOf(const api::HttpResult& result) {
  const auto* response = std::get_if<api::HttpResponse>(&result);
  return response != nullptr ? response->status : -1;
}

TEST(FakeTransport, AnswersEachExchangeOnceInTheOrderRegistered) {
  FakeTransport fake("https://service.test");
  fake.answer("GET", "/v1/x", 200, "first");
  fake.answer("GET", "/v1/x", 404, "second");
  fake.answer("DELETE", "/v1/x", 204, "");
  // The DELETE was registered last but is sent first: order counts just among exchanges with the
  // same method and target, as the two GETs below show.
  EXPECT_EQ(statusOf(fake.send(request("DELETE", "https://service.test/v1/x"))), 204);
  EXPECT_EQ(statusOf(fake.send(request("GET", "https://service.test/v1/x"))), 200);
  EXPECT_EQ(statusOf(fake.send(request("GET", "https://service.test/v1/x"))), 404);
  EXPECT_EQ(fake.requests().size(), 3u);
  fake.verify();
}

TEST(FakeTransport, AnUnexpectedRequestFailsTheTest) {
  FakeTransport fake("https://service.test");
  fake.answer("GET", "/v1/x", 200, "");
  // The macro catches the failure raised inside it and checks that its text contains the given
  // string, so this test itself passes.
  EXPECT_NONFATAL_FAILURE((void)fake.send(request("POST", "https://service.test/v1/x")),
                          "unexpected request: POST /v1/x");
  // The query is part of the target, so /v1/x?a=1 does not match /v1/x.
  EXPECT_NONFATAL_FAILURE((void)fake.send(request("GET", "https://service.test/v1/x?a=1")),
                          "unexpected request: GET /v1/x?a=1");
  EXPECT_NONFATAL_FAILURE((void)fake.send(request("GET", "https://other.test/v1/x")),
                          "unexpected request: GET (another address) https://other.test/v1/x");
  // The three misses above did not use up the registered GET, which still answers.
  EXPECT_EQ(statusOf(fake.send(request("GET", "https://service.test/v1/x"))), 200);
  // Each exchange answers once.
  EXPECT_NONFATAL_FAILURE((void)fake.send(request("GET", "https://service.test/v1/x")),
                          "unexpected request: GET /v1/x");
  // Passes, because verify() looks at unused exchanges and not at the unexpected requests.
  fake.verify();
}

TEST(FakeTransport, AnExchangeNoRequestUsedFailsTheTest) {
  FakeTransport fake("https://service.test");
  fake.answer("GET", "/v1/x", 200, "");
  fake.answer("DELETE", "/v1/y", 200, "");
  (void)fake.send(request("GET", "https://service.test/v1/x"));
  // The macro wants exactly one failure, so this also shows that the GET already used is not
  // reported.
  EXPECT_NONFATAL_FAILURE(fake.verify(), "exchange never requested: DELETE /v1/y");
  // verify() forgets the table, so the next test step starts empty.
  fake.verify();
}

}  // namespace
}  // namespace skelmar
