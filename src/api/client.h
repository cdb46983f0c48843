#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "api/http_transport.h"
#include "config/config.h"
#include "json/writer.h"
#include "platform/environment.h"

namespace skelmar::api {

// The service client: the HTTP transport. Each request names the settings it goes out with (the
// base URL and the key), so that a command can try a key before it stores it.
class Client {
 public:
  explicit Client(std::unique_ptr<HttpTransport> transport) : HTTPClient(std::move(transport)) {}

  // One exchange with the service at `settings.BaseURL` with `settings.APIKey`: the reply body
  // for a status below 400, otherwise an error with one of the fixed message forms. `path`
  // begins with "/v1/" and may carry a query.
  Result<std::string> doRequest(const config::Config& settings, std::string_view method,
                                std::string_view path, const json::TextObject* body = nullptr);
  // The same exchange, without a request body, handing the body of a successful reply to `sink`
  // as it arrives instead of giving it whole. An error carries the same message as above (the
  // body of an error reply is read whole, as there).
  Status doRequest(const config::Config& settings, std::string_view method,
                   std::string_view path, BodySink& sink);

  std::unique_ptr<HttpTransport> HTTPClient;

 private:
  Result<HttpResponse> exchange(const config::Config& settings, std::string_view method,
                                std::string_view path, const json::TextObject* body,
                                BodySink* sink);
};

// A client over libcurl with the standard time limits (or the given ones), reading the proxy and
// trusted-certificate settings from `env`. Nothing is loaded or sent until the first request.
Client NewClient(const platform::Environment& env, TransportLimits limits = {});

}  // namespace skelmar::api
