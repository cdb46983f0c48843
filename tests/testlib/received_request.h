#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "testlib/header_list.h"

namespace skelmar::testlib {

// A request as the test service received it.
struct ReceivedRequest {
  std::string method;
  std::string target;   // the request-target exactly as on the request line
  std::string version;  // "HTTP/1.1"
  HeaderList headers;   // in order, names as sent, values without surrounding blanks
  // The body bytes as the client sent them: never decompressed; a chunked body is the joined
  // chunk data.
  std::string body;

  // The value of the first header called `name` (in any case), or nothing.
  std::optional<std::string> header(std::string_view name) const {
    return findHeader(headers, name);
  }
  std::size_t headerCount(std::string_view name) const { return countHeader(headers, name); }
};

// The path part of a request-target: the target up to "?", and for an absolute-form target
// ("http://host:port/path?query", as sent to a proxy) the part after the authority ("/" when it
// has none).
std::string_view targetPath(std::string_view target);

}  // namespace skelmar::testlib
