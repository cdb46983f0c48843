#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_descriptor.h"
#include "testlib/header_list.h"

namespace skelmar::testlib {

// A plain TCP connection to 127.0.0.1, for tests that need the bytes on the wire. Every wait has
// a limit (five seconds unless told), so a test fails instead of hanging.
class RawClient {
 public:
  static constexpr std::chrono::milliseconds kPatience{5000};

  // Connects to 127.0.0.1:`port`; nothing (and a test failure) when it cannot.
  static std::optional<RawClient> connect(int port);

  bool send(std::string_view bytes);
  // Waits until bytes or the end of the stream can be read; false when `limit` passed first.
  bool waitReadable(std::chrono::milliseconds limit) const;
  // What arrives until the server closes the connection, one entry per read, and whether it
  // closed it (false when nothing came for `idle`).
  struct Reads {
    std::vector<std::string> pieces;
    bool closed = false;
    std::string joined() const;
  };
  Reads readUntilClosed(std::chrono::milliseconds idle = kPatience);
  // The first `count` bytes that arrive (fewer when the stream ends or `idle` passes first).
  std::string readBytes(std::size_t count, std::chrono::milliseconds idle = kPatience);
  // One response: the head up to its empty line and as many body bytes as its Content-Length
  // says (none for a reply to HEAD). Nothing when the stream ends first or `idle` passes.
  std::optional<std::string> readResponse(bool toHead = false,
                                          std::chrono::milliseconds idle = kPatience);

 private:
  explicit RawClient(platform::FileDescriptor fd) : fd_(std::move(fd)) {}
  // Reads once into `pending_`; the count read, 0 at the end, -1 on failure or time-out.
  long readOnce(std::chrono::milliseconds idle);

  platform::FileDescriptor fd_;
  std::string pending_;  // read but not handed out yet
};

// A response split into its parts.
struct ParsedResponse {
  int status = 0;
  HeaderList headers;
  std::string body;  // the bytes after the head, unchanged
};
// Splits raw response bytes; nothing when they hold no complete head.
std::optional<ParsedResponse> parseResponse(std::string_view raw);

}  // namespace skelmar::testlib
