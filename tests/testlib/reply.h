#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace skelmar::testlib {

// What the test service answers to a request, byte for byte. The status line, the headers in the
// order given, and then:
// - "Content-Length" with the size of the body as sent, unless the headers name Content-Length or
//   Transfer-Encoding themselves (then the body goes out exactly as given) or the status has no
//   body (1xx, 204, 304);
// - "Content-Encoding: gzip" when `gzip` is set and the headers name no Content-Encoding.
// Nothing else is added: no Content-Type, no Connection, no Date. A HEAD request gets the same
// head and no body.
//
// Every member has a default, so a test names only what it needs:
//   Reply{.status = 201, .headers = {{"Location", "/v1/x/1"}}, .body = "{}"}
struct Reply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers{};  // sent as given, in this order
  std::string body{};
  // A pause before anything is sent.
  std::chrono::milliseconds delayBeforeHeaders{0};
  // The body goes out gzip-compressed; the sizes below then count compressed bytes.
  bool gzip = false;
  // Announce the full Content-Length but close the connection after this many body bytes.
  std::optional<std::size_t> cutAfter{};
  // A slow body: it goes out in pieces of `chunkSize` bytes (0: in one piece), each after this
  // pause. The head goes out before the first pause.
  std::chrono::milliseconds pauseBetweenChunks{0};
  std::size_t chunkSize = 0;
  // A body that never ends, in place of `body`: these bytes over and over (each time after
  // `pauseBetweenChunks`) until the client goes away or the service stops. No Content-Length is
  // added (the headers may still name one); with `gzip` it is one endless gzip stream in which
  // each repetition inflates to these bytes.
  std::string endless{};
};

}  // namespace skelmar::testlib
