#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "support/error.h"

namespace skelmar::api {

// A URL split into its parts, as parseUrl reads it.
struct Url {
  std::string scheme{};  // lower-cased; empty when the text has none
  // What follows "scheme:" when no '/' comes next ("localhost:8080/v1/x" has the scheme
  // "localhost" and the opaque part "8080/v1/x"); such a URL has no host and no path.
  std::string opaque{};
  std::string userinfo{};  // raw as written (may hold %-escapes), without '@'; empty if none
  bool hasUserinfo = false;
  std::string host{};      // as written (an IPv6 literal with its brackets), %-escapes decoded
  std::string port{};      // digits as written, or empty
  std::string path{};      // decoded
  std::string rawPath{};   // the path as written, escapes kept
  std::string rawQuery{};  // as written, without '?'
  bool hasQuery = false;   // "http://h/p?" keeps an empty query
  std::string fragment{};  // decoded, without '#'

  // The host lower-cased, without the brackets of an IPv6 literal.
  std::string hostname() const;
  // The port, or "80" / "443" for http / https when none is written.
  std::string portOrDefault() const;
  // The path as it goes on the wire: the path as written when that is a valid escaping of it,
  // else the path with what a path may not hold percent-encoded.
  std::string escapedPath() const;
};

// Whether the text begins with a scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
bool startsWithScheme(std::string_view text);

// What a request says when the base URL lacks its scheme.
inline constexpr std::string_view kSchemeHint =
    "the base URL needs to begin with http:// or https://";

// Reads a URL the way the request layer's rules do. A text without a scheme is a path. The
// error message reads `parse "<url>": <reason>`.
Result<Url> parseUrl(std::string_view text);

// The text handed to libcurl for the request: scheme "://" [userinfo "@"] host [":" port]
// escaped-path ["?" query]; no fragment. An empty path is "/". The query keeps its escaping
// but gets blanks, control bytes, non-ASCII bytes and '#' percent-encoded, which libcurl would
// otherwise refuse or misread.
std::string requestUrl(const Url& url);

// The start of requestUrl's text: scheme "://" [userinfo "@"] host [":" port], the host with
// '%' and non-ASCII bytes percent-encoded and an '@' in the userinfo written "%40".
std::string schemeAndAuthority(const Url& url);

// The text with every password of a URL's userinfo shown as "***" (user:***@host), whether the
// URL parses or not, stands alone or sits inside a longer text (such as libcurl's "Unsupported
// proxy syntax in 'http://u:***@h:99999'"), and whether it has a scheme ("u:***@h:8080") or
// not. A user without a password (user@host) and an '@' in a path, query or fragment stay.
std::string redactPasswords(std::string_view text);

// Scheme, host name and port (default port filled in, leading zeros ignored) are all equal.
bool sameOrigin(const Url& a, const Url& b);

// Percent-encoding of one path segment or one query value: every byte but the unreserved ones
// (ALPHA DIGIT - . _ ~) becomes %XX with upper-case hex digits. A segment that is "." or ".."
// is written "%2E" or "%2E%2E".
std::string escapePathSegment(std::string_view s);
std::string escapeQueryValue(std::string_view s);

// An IP address in its 16-byte form; an IPv4 address is held as ::ffff:a.b.c.d.
struct IpAddress {
  std::array<unsigned char, 16> bytes{};
  bool writtenAsV4 = false;  // written a.b.c.d rather than in an IPv6 form
  std::string zone{};        // the IPv6 zone after '%', empty when none

  // An IPv4 address, or an IPv6 address that maps one (::ffff:a.b.c.d).
  bool isV4() const;
  // 127.0.0.0/8 (also mapped into IPv6) or ::1.
  bool isLoopback() const;
};

// Reads a.b.c.d (decimal octets without leading zeros) or an IPv6 address (with an embedded
// IPv4 tail and an optional "%zone"); nothing when the text is neither.
std::optional<IpAddress> parseIpAddress(std::string_view text);

}  // namespace skelmar::api
