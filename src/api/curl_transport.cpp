#include "api/curl_transport.h"

#include <cctype>

#include "api/curl_exchange.h"
#include "api/proxy.h"
#include "api/url.h"
#include "support/quote.h"

namespace skelmar::api {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxRedirects = 10;
// libcurl may end a transfer a moment before our own clock reaches the deadline.
constexpr std::chrono::milliseconds kDeadlineSlack{100};

// "Get", "Post", "Delete": how a failed exchange names its method.
std::string methodWord(std::string_view method) {
  std::string word(method);
  for (std::size_t i = 0; i < word.size(); ++i)
    word[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(word[i]))
                                       : std::tolower(static_cast<unsigned char>(word[i])));
  return word;
}

std::string describeDuration(std::chrono::milliseconds d) {
  if (d.count() % 1000 == 0) {
    long s = static_cast<long>(d.count() / 1000);
    return std::to_string(s) + (s == 1 ? " second" : " seconds");
  }
  return std::to_string(d.count()) + " milliseconds";
}

// Control characters in a header value would end the header line early and let the value
// inject headers of its own; a tab is allowed.
bool isSendableHeaderValue(std::string_view value) {
  for (char c : value) {
    auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) return false;
  }
  return true;
}

class Exchanger {
 public:
  Exchanger(const HttpRequest& request, const platform::Environment& env, TransportLimits limits)
      : request_(request), env_(env), limits_(limits), deadline_(Clock::now() + limits.total) {}

  HttpResult run();

 private:
  HttpError noReply(std::string_view url, std::string description) const {
    return {HttpError::Stage::NoReply, Error(methodWord(request_.method) + " " +
                                             quoteText(redactPassword(url)) + ": " + description)};
  }

  const HttpRequest& request_;
  const platform::Environment& env_;
  TransportLimits limits_;
  Clock::time_point deadline_;
};

HttpResult Exchanger::run() {
  for (const auto& [name, value] : request_.headers)
    if (!isSendableHeaderValue(value))
      return noReply(request_.url, "invalid value for header " + quoteText(name));

  Result<Url> first = parseUrl(request_.url);
  if (!first) return noReply(request_.url, first.error().message());
  const ProxySettings proxies = ProxySettings::fromEnvironment(env_);
  const TrustedRoots roots = TrustedRoots::fromEnvironment(env_);

  std::optional<CurlSession> session;
  std::string method = request_.method;
  const std::string* body = request_.body ? &*request_.body : nullptr;
  std::string urlText = request_.url;
  bool sendToken = true;

  for (int redirects = 0;; ++redirects) {
    Result<Url> url = redirects == 0 ? first : parseUrl(urlText);
    if (!url) return noReply(urlText, url.error().message());
    if (!url->opaque.empty() || (url->scheme != "http" && url->scheme != "https"))
      return noReply(urlText, "unsupported protocol scheme " + quoteText(url->scheme));
    if (url->host.empty()) return noReply(urlText, "no host in request URL");
    // Once a redirect leaves the first origin the key stays behind, also on the way back.
    sendToken = sendToken && sameOrigin(*url, *first);

    Result<std::string> proxy = proxyFor(proxies, *url);
    if (!proxy) return noReply(urlText, proxy.error().message());
    if (Clock::now() >= deadline_)
      return noReply(urlText, "the time limit of " + describeDuration(limits_.total) +
                                  " ran out before the reply's headers arrived");
    if (!session) {
      Result<CurlSession> opened = CurlSession::open();
      if (!opened) return noReply(urlText, opened.error().message());
      session.emplace(std::move(opened).value());
    }

    Exchange ex;
    ex.url = requestUrl(*url);
    ex.method = method;
    ex.body = body;
    for (const auto& [name, value] : request_.headers)
      if (sendToken || name != kTokenHeader) ex.headerLines.push_back(name + ": " + value);
    // libcurl adds these two on its own; the service gets neither.
    ex.headerLines.push_back("Accept:");
    ex.headerLines.push_back("Expect:");
    ex.proxy = std::move(proxy).value();
    ex.roots = roots;
    ex.deadline = deadline_;
    ex.connectLimit = limits_.connect;
    ex.tlsHandshakeLimit = limits_.tlsHandshake;

    ExchangeResult r = session->perform(ex);
    const bool followable = !r.location.empty();
    if (r.code != CURLE_OK && !(r.gotHeaders && followable)) {
      std::string why = r.description;
      if (r.outOfMemory)
        why = "out of memory while reading the reply";
      else if (r.tlsTimedOut)
        why = "TLS handshake did not finish within " + describeDuration(limits_.tlsHandshake);
      else if (r.code == CURLE_OPERATION_TIMEDOUT && Clock::now() + kDeadlineSlack >= deadline_)
        why = "the time limit of " + describeDuration(limits_.total) +
              (r.gotHeaders ? " ran out while the reply's body was being read"
                            : " ran out before the reply's headers arrived");
      if (!r.gotHeaders) return noReply(urlText, why);
      return HttpError{HttpError::Stage::ReadingBody, Error(why)};
    }
    if (!followable) return HttpResponse{r.status, std::move(r.body)};

    if (redirects == kMaxRedirects)
      return noReply(r.location, "stopped after " + std::to_string(kMaxRedirects) + " redirects");
    if (r.status == 301 || r.status == 302 || r.status == 303) {
      if (method != "GET" && method != "HEAD") method = "GET";
      body = nullptr;
    }
    urlText = std::move(r.location);
  }
}

}  // namespace

HttpResult CurlTransport::send(const HttpRequest& request) {
  return Exchanger(request, env_, limits_).run();
}

}  // namespace skelmar::api
