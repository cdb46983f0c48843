#include "api/proxy.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "support/quote.h"

namespace skelmar::api {
namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t begin = s.find_first_not_of(kSpace);
  if (begin == npos) return {};
  return s.substr(begin, s.find_last_not_of(kSpace) - begin + 1);
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// An IP address without a zone, the only kind a host or an entry matches as an IP.
std::optional<IpAddress> plainIp(std::string_view s) {
  std::optional<IpAddress> ip = parseIpAddress(s);
  if (ip && !ip->zone.empty()) return std::nullopt;
  return ip;
}

struct HostPort {
  std::string_view host, port;
};

// "host:port" or "[host]:port" split at the port's colon (brackets removed); nothing when the
// text has no port, too many colons, or stray brackets.
std::optional<HostPort> splitHostPort(std::string_view s) {
  const std::size_t colon = s.rfind(':');
  if (colon == npos) return std::nullopt;
  std::string_view host;
  // Past the host's own brackets, none may appear.
  std::size_t openFrom = 0, closeFrom = 0;
  if (s[0] == '[') {
    const std::size_t close = s.find(']');
    if (close == npos || close + 1 != colon) return std::nullopt;
    host = s.substr(1, close - 1);
    openFrom = 1;
    closeFrom = close + 1;
  } else {
    host = s.substr(0, colon);
    if (host.find(':') != npos) return std::nullopt;
  }
  if (s.find('[', openFrom) != npos || s.find(']', closeFrom) != npos) return std::nullopt;
  return HostPort{host, s.substr(colon + 1)};
}

// An IP range "address/bits", held as the masked 16-byte form and its prefix length there.
struct IpRange {
  IpAddress network;
  int bits = 0;  // of the 16-byte form; an IPv4 range counts the 96 bits of ::ffff: too

  bool contains(const IpAddress& ip) const {
    // An IPv4 range holds IPv4 addresses (mapped ones too), an IPv6 range only the others.
    if (network.isV4() != ip.isV4()) return false;
    for (int bit = 0; bit < bits; ++bit) {
      const int mask = 0x80 >> (bit % 8);
      if ((network.bytes[bit / 8] & mask) != (ip.bytes[bit / 8] & mask)) return false;
    }
    return true;
  }
};

std::optional<IpRange> parseIpRange(std::string_view s) {
  const std::size_t slash = s.find('/');
  if (slash == npos) return std::nullopt;
  std::optional<IpAddress> ip = plainIp(s.substr(0, slash));
  std::string_view digits = s.substr(slash + 1);
  if (!ip || digits.empty()) return std::nullopt;
  int bits = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    bits = bits * 10 + (c - '0');
    if (bits > 128) return std::nullopt;
  }
  if (bits > (ip->writtenAsV4 ? 32 : 128)) return std::nullopt;
  if (ip->writtenAsV4) bits += 96;
  IpRange range{*ip, 0};
  for (int bit = bits; bit < 128; ++bit) {
    range.network.bytes[bit / 8] &= static_cast<unsigned char>(~(0x80 >> (bit % 8)));
  }
  range.bits = bits;
  return range;
}

// The request's host as the exceptions see it.
struct Target {
  std::string host;  // lower-cased, without brackets
  std::string port;  // the scheme's default port when none is written
  std::optional<IpAddress> ip;
};

// Whether one NO_PROXY entry (already trimmed and lower-cased) covers the target.
bool entryMatches(std::string_view entry, const Target& target) {
  if (std::optional<IpRange> range = parseIpRange(entry)) {
    return target.ip && range->contains(*target.ip);
  }
  std::string_view host = entry, port;
  if (std::optional<HostPort> split = splitHostPort(entry)) {
    host = split->host;
    port = split->port;
    if (host.empty()) return false;
  }
  const bool portMatches = port.empty() || port == target.port;
  if (std::optional<IpAddress> ip = plainIp(host)) {
    return target.ip && ip->bytes == target.ip->bytes && portMatches;
  }
  // "*.example.com" is ".example.com": subdomains only; "example.com" also matches itself.
  if (host.substr(0, 2) == "*.") host.remove_prefix(1);
  std::string suffix = host[0] == '.' ? std::string(host) : "." + std::string(host);
  std::string_view name = target.host;
  const bool hostMatches = name == host || (name.size() >= suffix.size() &&
                                            name.substr(name.size() - suffix.size()) == suffix);
  return hostMatches && portMatches;
}

bool useProxy(const Url& target, std::string_view noProxy) {
  std::string_view host = target.host;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  if (host == "localhost") return false;
  Target t{lowered(trimmed(host)), target.portOrDefault(), plainIp(host)};
  if (t.ip && t.ip->isLoopback()) return false;

  while (!noProxy.empty()) {
    const std::size_t comma = noProxy.find(',');
    std::string entry = lowered(trimmed(noProxy.substr(0, comma)));
    noProxy = comma == npos ? std::string_view() : noProxy.substr(comma + 1);
    if (entry.empty()) continue;
    if (entry == "*" || entryMatches(entry, t)) return false;
  }
  return true;
}

bool supportedProxyScheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "socks5";
}

// The proxy named by `value`: a URL, or host[:port] taken as an http proxy.
Result<Url> parseProxy(const std::string& value) {
  Result<Url> url = parseUrl(value);
  if (!url || !supportedProxyScheme(url->scheme)) {
    if (Result<Url> withScheme = parseUrl("http://" + value)) return withScheme;
  }
  const std::string prefix = "invalid proxy address " + quoteText(value);
  if (!url) return Error::wrap(prefix, url.error());
  if (!supportedProxyScheme(url->scheme)) {
    return Error(prefix + ": unsupported proxy scheme " + quoteText(url->scheme));
  }
  return url;
}

std::string defaultProxyPort(std::string_view scheme) {
  if (scheme == "https") return "443";
  if (scheme == "socks5") return "1080";
  return "80";
}

}  // namespace

ProxySettings ProxySettings::fromEnvironment(const platform::Environment& env) {
  ProxySettings s;
  s.httpProxy = platform::firstNonEmpty(env, {"HTTP_PROXY", "http_proxy"});
  s.httpsProxy = platform::firstNonEmpty(env, {"HTTPS_PROXY", "https_proxy"});
  s.noProxy = platform::firstNonEmpty(env, {"NO_PROXY", "no_proxy"});
  return s;
}

Result<std::string> proxyFor(const ProxySettings& settings, const Url& target) {
  const std::string* value = nullptr;
  if (target.scheme == "https") {
    value = &settings.httpsProxy;
  } else if (target.scheme == "http") {
    value = &settings.httpProxy;
  }
  if (value == nullptr || value->empty() || !useProxy(target, settings.noProxy)) {
    return std::string();
  }
  Result<Url> proxy = parseProxy(*value);
  if (!proxy) return proxy.error();
  Url& p = *proxy;
  if (p.host.empty()) {
    return Error("invalid proxy address " + quoteText(*value) + ": missing host");
  }
  if (p.port.empty()) p.port = defaultProxyPort(p.scheme);
  // libcurl's "socks5" resolves names itself; "socks5h" lets the proxy do it.
  if (p.scheme == "socks5") p.scheme = "socks5h";
  return schemeAndAuthority(p);
}

}  // namespace skelmar::api
