#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "support/error.h"

namespace skelmar::api {

// Takes the body of a reply piece by piece as it arrives (decoded when it came compressed).
class BodySink {
 public:
  virtual ~BodySink() = default;
  virtual void take(std::string_view piece) = 0;
};

struct HttpRequest {
  std::string method;  // upper case: "GET", "POST", "DELETE"
  std::string url;     // absolute, as the caller formed it
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;  // none: the request has no body at all
  // When set, the body of a final reply with a status below 400 goes here as it arrives, not
  // into HttpResponse::body (the size cap and the time limit still hold).
  BodySink* bodySink = nullptr;
};

struct HttpResponse {
  int status = 0;
  std::string body;  // decoded when it came gzip-compressed
};

// Why an exchange failed, and how far it got.
struct HttpError {
  enum class Stage {
    NoReply,      // no reply headers arrived: connection, TLS, time-out, redirects, URL, header
    ReadingBody,  // the headers arrived but the body could not be read whole in time
  };
  Stage stage;
  // For NoReply the method, the URL in quotes (password hidden) and the description, as in
  // Get "https://example.com/v1/x": connection refused; for ReadingBody the description alone.
  Error error;
};

using HttpResult = std::variant<HttpResponse, HttpError>;

// The largest reply body the client takes, decoded, as the build sets it.
inline constexpr std::size_t kMaxReplyBytes = std::size_t{SKELMAR_MAX_REPLY_MIB} << 20;

// The time limits of one exchange, and how large its reply may grow.
struct TransportLimits {
  std::chrono::milliseconds total{30000};         // from the start until the last body byte,
                                                  // redirects included
  std::chrono::milliseconds connect{30000};       // setting up one connection
  std::chrono::milliseconds tlsHandshake{10000};  // one TLS handshake
  std::size_t maxReplyBytes = kMaxReplyBytes;     // the decoded body; a larger one fails
};

// One request/response exchange over HTTP(S), redirects followed. Injected into the client, so
// that units test without a network.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual HttpResult send(const HttpRequest& request) = 0;
};

}  // namespace skelmar::api
