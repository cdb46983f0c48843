/*
 * Checks over real sockets that the server accepts, stays silent and closes its connections on
 * destruction.
 */
#include "testlib/silent_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "testlib/raw_client.h"
#include "testlib/wait_until.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

TEST(SilentServer, AcceptsConnectionsAndSendsNothing) {
  SilentServer server;
  std::optional<RawClient> client = RawClient::connect(server.port());
  ASSERT_TRUE(client);
  // A client can be connected while its socket still waits in the kernel's backlog, so the count
  // is polled rather than read once.
  ASSERT_TRUE(waitUntil([&] { return server.connections() == 1; }));
  ASSERT_TRUE(client->send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  EXPECT_FALSE(client->waitReadable(std::chrono::milliseconds(200)));
}

TEST(SilentServer, ClosesEveryConnectionWhenItGoesAway) {
  std::vector<RawClient> clients;
  {
    SilentServer server;
    for (int i = 0; i < 3; ++i) {
      std::optional<RawClient> client = RawClient::connect(server.port());
      ASSERT_TRUE(client);
      clients.push_back(std::move(*client));
    }
    // All three must be accepted before the server goes; a connection left in the backlog could be
    // reset rather than closed in order.
    ASSERT_TRUE(waitUntil([&] { return server.connections() == 3; }));
  }
  for (RawClient& client : clients) {
    RawClient::Reads reads = client.readUntilClosed();
    EXPECT_TRUE(reads.closed);  // an orderly close: the connection had been accepted
    EXPECT_EQ(reads.joined(), "");
  }
}

}  // namespace
}  // namespace skelmar
