#pragma once

#include <memory>

#include "api/http_transport.h"
#include "platform/environment.h"

namespace skelmar::api {

// The transport over libcurl. It behaves as the service client needs rather than as libcurl does
// by itself: redirects are followed here (at most 10; 301, 302 and 303 turn into a GET without
// body, 307 and 308 keep method and body; only http and https targets), the "Token" header goes
// only to the origin of the first URL, header values with control characters are refused before
// anything is sent, the proxy and the trusted certificates come from the environment, and one time
// limit spans all hops. libcurl itself is loaded at the first request.
class CurlTransport final : public HttpTransport {
 public:
  CurlTransport(const platform::Environment& env, TransportLimits limits)
      : env_(env), limits_(limits) {}
  HttpResult send(const HttpRequest& request) override;

 private:
  const platform::Environment& env_;
  TransportLimits limits_;
};

// The header that carries the API key; it never leaves the origin of the first URL.
inline constexpr std::string_view kTokenHeader = "Token";

}  // namespace skelmar::api
