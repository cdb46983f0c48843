#include "api/curl_transport.h"

#include <cctype>

#include "api/curl_exchange.h"
#include "api/proxy.h"
#include "api/url.h"
#include "api/url_reference.h"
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

// "256 MiB", "64 KiB" or "1000 bytes": the reply cap as a reader would write it.
std::string describeSize(std::size_t bytes) {
  if (bytes != 0 && bytes % (1 << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % (1 << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

constexpr std::string_view kUserAgent = "skelmar/" SKELMAR_VERSION;

constexpr const char* kTrustHint =
    "the trusted certificates are the system's, or those that SSL_CERT_FILE (a bundle file) and "
    "SSL_CERT_DIR (certificate directories) name";

// The line libcurl sends as one header. libcurl drops a "Name: value" line whose value is empty
// or blank (it reads that as "remove the header"), but sends "Name;" as the header with an empty
// value; blanks around a value are not part of it on the wire anyway.
std::string headerLine(std::string_view name, std::string_view value) {
  if (value.find_first_not_of(" \t") == std::string_view::npos) return std::string(name) + ";";
  return std::string(name) + ": " + std::string(value);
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

// Where a redirect leads: its Location read against the URL that answered, and written with the
// escapes this program makes (libcurl's own reading escapes in lower case, and a blank in a query
// as '+'). libcurl's reading serves when ours fails; the next round then says what is wrong.
std::string redirectTarget(const Url& from, const ExchangeResult& r) {
  if (!r.rawLocation.empty()) {
    if (Result<Url> to = resolveReference(from, r.rawLocation)) return requestUrl(*to);
  }
  return r.location;
}

class Exchanger {
 public:
  Exchanger(const HttpRequest& request, const platform::Environment& env, TransportLimits limits)
      : request_(request), env_(env), limits_(limits), deadline_(Clock::now() + limits.total) {}

  HttpResult run();

 private:
  // Every text of a failure goes through redactPasswords: libcurl's own descriptions quote proxy
  // and request URLs as given, passwords included.
  HttpError noReply(std::string_view url, std::string_view description) const {
    return {HttpError::Stage::NoReply,
            Error(methodWord(request_.method) + " " + quoteText(redactPasswords(url)) + ": " +
                  redactPasswords(description))};
  }
  static HttpError readingBody(std::string_view description) {
    return {HttpError::Stage::ReadingBody, Error(redactPasswords(description))};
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
    if (!url->opaque.empty() || (url->scheme != "http" && url->scheme != "https")) {
      std::string why = "unsupported protocol scheme " + quoteText(url->scheme);
      // "localhost:8080" reads as the scheme "localhost"; say what the base URL lacks.
      if (redirects == 0) why += ": " + std::string(kSchemeHint);
      return noReply(urlText, why);
    }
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
      if (sendToken || name != kTokenHeader) ex.headerLines.push_back(headerLine(name, value));
    // libcurl adds these two on its own; the service gets neither.
    ex.headerLines.push_back("Accept:");
    ex.headerLines.push_back("Expect:");
    ex.proxy = std::move(proxy).value();
    ex.roots = roots;
    ex.deadline = deadline_;
    ex.connectLimit = limits_.connect;
    ex.tlsHandshakeLimit = limits_.tlsHandshake;
    ex.maxBodyBytes = limits_.maxReplyBytes;
    ex.bodySink = request_.bodySink;
    ex.userAgent = kUserAgent;

    ExchangeResult r = session->perform(ex);
    const bool followable = !r.location.empty();
    if (r.code != CURLE_OK && !(r.gotHeaders && followable)) {
      std::string why = r.description;
      if (r.tooLarge)
        why = "reply larger than " + describeSize(limits_.maxReplyBytes);
      else if (r.outOfMemory)
        why = "out of memory while reading the reply";
      else if (r.tlsTimedOut)
        why = "TLS handshake did not finish within " + describeDuration(limits_.tlsHandshake);
      else if (r.deadlinePassed ||
               (r.code == CURLE_OPERATION_TIMEDOUT && Clock::now() + kDeadlineSlack >= deadline_))
        why = "the time limit of " + describeDuration(limits_.total) +
              (r.gotHeaders ? " ran out while the reply's body was being read"
                            : " ran out before the reply's headers arrived");
      else if (r.code == CURLE_PEER_FAILED_VERIFICATION)
        why = "the server's certificate could not be verified (" + why + "); " + kTrustHint;
      else if (r.code == CURLE_SSL_CACERT_BADFILE)
        why = "the trusted certificates could not be loaded (" + why + "); " + kTrustHint;
      if (!r.gotHeaders) return noReply(urlText, why);
      return readingBody(why);
    }
    if (!followable) return HttpResponse{r.status, std::move(r.body)};

    std::string target = redirectTarget(*url, r);
    if (redirects == kMaxRedirects)
      return noReply(target, "stopped after " + std::to_string(kMaxRedirects) + " redirects");
    if (r.status == 301 || r.status == 302 || r.status == 303) {
      if (method != "GET" && method != "HEAD") method = "GET";
      body = nullptr;
    }
    urlText = std::move(target);
  }
}

}  // namespace

HttpResult CurlTransport::send(const HttpRequest& request) {
  return Exchanger(request, env_, limits_).run();
}

}  // namespace skelmar::api
