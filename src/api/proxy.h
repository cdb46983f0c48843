#pragma once

#include <string>

#include "api/url.h"
#include "platform/environment.h"
#include "support/error.h"

namespace skelmar::api {

// The proxy variables of the environment, as read once.
struct ProxySettings {
  std::string httpProxy, httpsProxy, noProxy;

  // HTTP_PROXY then http_proxy (the first non-empty one), HTTPS_PROXY then https_proxy,
  // NO_PROXY then no_proxy. Nothing else is read (no ALL_PROXY).
  static ProxySettings fromEnvironment(const platform::Environment& env);
};

// The proxy for a request to `target`, as the text for libcurl's CURLOPT_PROXY
// (scheme "://" [userinfo "@"] host ":" port, the port always written), or an empty text for a
// direct connection.
//
// https targets use httpsProxy, http targets httpProxy, other schemes none. A proxy value
// without a scheme is taken as "http://" plus the value; schemes http, https and socks5 (given
// to libcurl as socks5h, so that the proxy resolves names). An unparseable value fails with
// "invalid proxy address \"<value>\": <reason>". "localhost" and loopback IPs (127.0.0.0/8,
// ::1) never go through a proxy.
//
// noProxy holds comma-separated entries, trimmed and lower-cased: "*" matches every host; an
// IP or CIDR range (IPv4 or IPv6) matches IP hosts; "ip:port" and "[v6]:port" only that port;
// "example.com" matches itself and its subdomains, ".example.com" and "*.example.com" only
// subdomains; "example.com:8080" only that port. The target's port is its own or the scheme's
// default. Entries that fit no form are ignored.
Result<std::string> proxyFor(const ProxySettings& settings, const Url& target);

}  // namespace skelmar::api
