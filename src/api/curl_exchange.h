#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "api/curl_library.h"
#include "api/http_transport.h"
#include "api/trusted_roots.h"

namespace skelmar::api {

// One HTTP request and its reply, without following redirects.
struct Exchange {
  std::string url;                       // in the form libcurl accepts
  std::string method;                    // "GET", "HEAD", "POST", "DELETE", ...
  const std::string* body = nullptr;     // null: no body at all
  std::vector<std::string> headerLines;  // "Name: value"
  std::string proxy;                     // empty: a direct connection
  TrustedRoots roots;
  std::chrono::steady_clock::time_point deadline;  // for the whole exchange
  std::chrono::milliseconds connectLimit{0};
  std::chrono::milliseconds tlsHandshakeLimit{0};
  std::size_t maxBodyBytes = 0;  // the decoded body; a larger one ends the exchange
  BodySink* bodySink = nullptr;  // takes the body of a reply below 400 in place of `body`
  std::string userAgent;
};

struct ExchangeResult {
  CURLcode code = CURLE_OK;
  std::string description;  // libcurl's description of a failure
  bool gotHeaders = false;  // a final (not 1xx) header block arrived
  bool tlsTimedOut = false;
  bool outOfMemory = false;
  bool tooLarge = false;        // the body grew, or was announced to grow, past maxBodyBytes
  bool deadlinePassed = false;  // the deadline passed while the body was arriving
  int status = 0;
  std::string location;  // the redirect target libcurl resolved, if the reply names one
  std::string rawLocation;  // the reply's Location as sent, without the blanks around it
  std::string body;      // empty for a reply that redirects
};

// A libcurl easy handle reused for the hops of one exchange, so that a redirect to the same
// server can reuse its connection.
class CurlSession {
 public:
  static Result<CurlSession> open();
  ExchangeResult perform(const Exchange& exchange);

 private:
  CurlSession(const CurlLibrary* lib, CurlEasy easy) : lib_(lib), easy_(std::move(easy)) {}
  const CurlLibrary* lib_;
  CurlEasy easy_;
};

}  // namespace skelmar::api
