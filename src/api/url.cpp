#include "api/url.h"

#include <algorithm>
#include <cstddef>

#include "support/quote.h"

namespace skelmar::api {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The parts of a URL whose bytes follow different escaping rules.
enum class Part { kPath, kHost, kZone, kUserPassword, kFragment };

bool isAlpha(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool isHex(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
unsigned char unhex(unsigned char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// Whether `c` is one of `chars` (never true for NUL).
bool isOneOf(unsigned char c, std::string_view chars) {
  return c != 0 && chars.find(static_cast<char>(c)) != std::string_view::npos;
}
// RFC 3986's sub-delimiters.
constexpr std::string_view kSubDelimiters = "!$&'()*+,;=";

void appendPercent(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Whether byte `c` must be percent-encoded when written into `part`.
bool shouldEscape(unsigned char c, Part part) {
  if (isAlpha(c) || isDigit(c)) return false;
  if (part == Part::kHost || part == Part::kZone) {
    // Sub-delimiters, ':' before a port, brackets of an IPv6 literal, and the few bytes that
    // could not be written any other way since a host may not escape ASCII.
    if (isOneOf(c, kSubDelimiters) || isOneOf(c, ":[]<>\"")) return false;
  }
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '~':
      return false;
    case '$':
    case '&':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '=':
    case '?':
    case '@':
      switch (part) {
        case Part::kPath:
          return c == '?';
        case Part::kUserPassword:
          return c == '@' || c == '/' || c == '?' || c == ':';
        case Part::kFragment:
          return false;
        default:
          return true;
      }
    default:
      break;
  }
  if (part == Part::kFragment && (c == '!' || c == '(' || c == ')' || c == '*')) return false;
  return true;
}

std::string escape(std::string_view s, Part part) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (shouldEscape(c, part)) {
      appendPercent(out, c);
    } else {
      out += ch;
    }
  }
  return out;
}

Error escapeError(std::string_view s) {
  return Error("invalid URL escape " + quoteText(s));
}

// Checks and resolves the %-escapes of `s`. A host may escape only non-ASCII bytes (and "%25"
// in the zone of an IPv6 literal) and may hold only the bytes it allows unescaped; a zone may
// escape whatever a host may hold, and blanks.
Result<std::string> unescape(std::string_view s, Part part) {
  const bool hostLike = part == Part::kHost || part == Part::kZone;
  bool any = false;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) {
        return escapeError(s.substr(i, 3));
      }
      std::string_view seq = s.substr(i, 3);
      auto value = static_cast<unsigned char>(unhex(s[i + 1]) << 4 | unhex(s[i + 2]));
      if (part == Part::kHost && unhex(s[i + 1]) < 8 && seq != "%25") return escapeError(seq);
      if (part == Part::kZone && seq != "%25" && value != ' ' && shouldEscape(value, Part::kHost))
        return escapeError(seq);
      any = true;
      i += 3;
    } else {
      if (hostLike && c < 0x80 && shouldEscape(c, part)) {
        return Error("invalid character " + quoteText(s.substr(i, 1)) + " in host name");
      }
      ++i;
    }
  }
  if (!any) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      out += static_cast<char>(unhex(s[i + 1]) << 4 | unhex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Whether `s` may stand for itself as an escaped path: only bytes a path holds unescaped,
// the sub-delimiters, ':', '@', brackets and escapes.
bool validEncodedPath(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return isOneOf(c, kSubDelimiters) || isOneOf(c, ":@[]%") || !shouldEscape(c, Part::kPath);
  });
}

bool containsControlByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7F;
  });
}

// Empty, or ':' followed by digits only.
bool validOptionalPort(std::string_view s) {
  if (s.empty()) return true;
  if (s[0] != ':') return false;
  return std::all_of(s.begin() + 1, s.end(), [](char c) { return isDigit(c); });
}

struct SchemeSplit {
  std::string_view scheme, rest;
};

// A leading scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
Result<SchemeSplit> splitScheme(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (isAlpha(c)) continue;
    if (isDigit(c) || c == '+' || c == '-' || c == '.') {
      if (i == 0) return SchemeSplit{{}, text};
      continue;
    }
    if (c == ':') {
      if (i == 0) return Error("missing protocol scheme");
      return SchemeSplit{text.substr(0, i), text.substr(i + 1)};
    }
    break;
  }
  return SchemeSplit{{}, text};
}

bool validUserinfo(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return isAlpha(c) || isDigit(c) || isOneOf(c, kSubDelimiters) || isOneOf(c, "-._:~%@");
  });
}

// Checks host[":" port] and gives it with its escapes resolved. A bracketed literal must be an
// IPv6 address (with an optional zone after "%25"). For http and https the first ':' outside
// brackets starts the port, so "a:b:80" is refused; other schemes take the last one.
Result<std::string> parseHost(std::string_view scheme, std::string_view host) {
  const std::size_t open = host.rfind('[');
  if (open != npos && open > 0) return Error("invalid IP-literal");
  if (open == 0) {
    const std::size_t close = host.rfind(']');
    if (close == npos) return Error("missing ']' in host");
    std::string_view colonPort = host.substr(close + 1);
    if (!validOptionalPort(colonPort)) {
      return Error("invalid port " + quoteText(colonPort) + " after host");
    }
    std::string_view literal = host.substr(1, close - 1);
    std::string address;
    if (std::size_t zone = literal.find("%25"); zone != npos) {
      Result<std::string> part1 = unescape(literal.substr(0, zone), Part::kHost);
      if (!part1) return part1.error();
      Result<std::string> part2 = unescape(literal.substr(zone), Part::kZone);
      if (!part2) return part2.error();
      address = *part1 + *part2;
    } else {
      Result<std::string> part = unescape(literal, Part::kHost);
      if (!part) return part.error();
      address = std::move(*part);
    }
    std::optional<IpAddress> ip = parseIpAddress(address);
    if (!ip) return Error("invalid host: " + quoteText(address) + " is not an IPv6 address");
    if (ip->writtenAsV4) return Error("invalid IP-literal");
    return "[" + address + "]" + std::string(colonPort);
  }
  if (std::size_t colon = host.find(':'); colon != npos) {
    if (scheme != "http" && scheme != "https") colon = host.rfind(':');
    std::string_view colonPort = host.substr(colon);
    if (!validOptionalPort(colonPort)) {
      return Error("invalid port " + quoteText(colonPort) + " after host");
    }
  }
  return unescape(host, Part::kHost);
}

Status parseAuthority(std::string_view scheme, std::string_view authority, Url& url) {
  const std::size_t at = authority.rfind('@');
  Result<std::string> host = parseHost(scheme, at == npos ? authority : authority.substr(at + 1));
  if (!host) return host.error();
  if (at != npos) {
    std::string_view userinfo = authority.substr(0, at);
    if (!validUserinfo(userinfo)) return Error("invalid userinfo");
    const std::size_t colon = userinfo.find(':');
    if (Result<std::string> user = unescape(userinfo.substr(0, colon), Part::kUserPassword); !user)
      return user.error();
    if (colon != npos) {
      Result<std::string> password = unescape(userinfo.substr(colon + 1), Part::kUserPassword);
      if (!password) return password.error();
    }
    url.userinfo = std::string(userinfo);
    url.hasUserinfo = true;
  }
  // The port is what follows the last ':' when that is digits only; a literal's own colons sit
  // before its closing bracket and never qualify.
  std::string_view hostPort = *host;
  const std::size_t colon = hostPort.rfind(':');
  if (colon != npos && validOptionalPort(hostPort.substr(colon))) {
    url.host = std::string(hostPort.substr(0, colon));
    url.port = std::string(hostPort.substr(colon + 1));
  } else {
    url.host = std::string(hostPort);
  }
  return Status::success();
}

// Everything before the fragment.
Status parseWithoutFragment(std::string_view text, Url& url) {
  if (containsControlByte(text)) return Error("invalid control character in URL");
  if (text == "*") {
    url.path = url.rawPath = "*";
    return Status::success();
  }
  Result<SchemeSplit> split = splitScheme(text);
  if (!split) return split.error();
  url.scheme = lowered(split->scheme);
  std::string_view rest = split->rest;

  if (!rest.empty() && rest.back() == '?' && rest.find('?') == rest.size() - 1) {
    url.hasQuery = true;
    rest.remove_suffix(1);
  } else if (std::size_t q = rest.find('?'); q != npos) {
    url.hasQuery = true;
    url.rawQuery = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }

  if (rest.empty() || rest[0] != '/') {
    if (!url.scheme.empty()) {
      url.opaque = std::string(rest);
      return Status::success();
    }
    // Without a scheme, "a:b/c" would read as a scheme by mistake.
    if (rest.substr(0, rest.find('/')).find(':') != npos) {
      return Error("first path segment in URL cannot contain colon");
    }
  }

  if ((!url.scheme.empty() || rest.substr(0, 3) != "///") && rest.substr(0, 2) == "//") {
    std::string_view authority = rest.substr(2);
    rest = {};
    if (std::size_t slash = authority.find('/'); slash != npos) {
      rest = authority.substr(slash);
      authority = authority.substr(0, slash);
    }
    if (Status st = parseAuthority(url.scheme, authority, url); !st) return st;
  }

  Result<std::string> path = unescape(rest, Part::kPath);
  if (!path) return path.error();
  url.path = std::move(*path);
  url.rawPath = std::string(rest);
  return Status::success();
}

Error parseError(std::string_view text, const Error& reason) {
  return Error::wrap("parse " + quoteText(redactPasswords(text)), reason);
}

std::string_view withoutLeadingZeros(std::string_view port) {
  while (port.size() > 1 && port[0] == '0')
    port.remove_prefix(1);
  return port;
}

std::string escapeUnreserved(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += ch;
    } else {
      appendPercent(out, c);
    }
  }
  return out;
}

// --- IP addresses ---

// Decimal a.b.c.d (the whole of `s`) into four bytes at `out`.
bool parseV4Fields(std::string_view s, unsigned char* out) {
  int value = 0, digits = 0, field = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (isDigit(c)) {
      if (digits == 1 && value == 0) return false;  // leading zero
      value = value * 10 + (c - '0');
      ++digits;
      if (value > 255) return false;
    } else if (c == '.') {
      if (i == 0 || i + 1 == s.size() || s[i - 1] == '.' || field == 3) return false;
      out[field++] = static_cast<unsigned char>(value);
      value = digits = 0;
    } else {
      return false;
    }
  }
  if (field < 3 || digits == 0) return false;
  out[3] = static_cast<unsigned char>(value);
  return true;
}

std::optional<IpAddress> parseV4(std::string_view s) {
  IpAddress ip;
  ip.writtenAsV4 = true;
  ip.bytes[10] = ip.bytes[11] = 0xFF;
  if (!parseV4Fields(s, ip.bytes.data() + 12)) return std::nullopt;
  return ip;
}

std::optional<IpAddress> parseV6(std::string_view s) {
  IpAddress ip;
  if (std::size_t percent = s.find('%'); percent != npos) {
    ip.zone = std::string(s.substr(percent + 1));
    if (ip.zone.empty()) return std::nullopt;
    s = s.substr(0, percent);
  }
  int ellipsis = -1;  // byte index where "::" stands
  if (s.substr(0, 2) == "::") {
    ellipsis = 0;
    s.remove_prefix(2);
    if (s.empty()) return ip;
  }
  int i = 0;
  while (i < 16) {
    std::size_t off = 0;
    unsigned value = 0;
    for (; off < s.size() && isHex(s[off]); ++off) {
      if (off > 3) return std::nullopt;
      value = value << 4 | unhex(s[off]);
    }
    if (off == 0) return std::nullopt;
    if (off < s.size() && s[off] == '.') {
      // An IPv4 tail fills the last four bytes.
      if ((ellipsis < 0 && i != 12) || i + 4 > 16) return std::nullopt;
      if (!parseV4Fields(s, ip.bytes.data() + i)) return std::nullopt;
      s = {};
      i += 4;
      break;
    }
    ip.bytes[i] = static_cast<unsigned char>(value >> 8);
    ip.bytes[i + 1] = static_cast<unsigned char>(value);
    i += 2;
    s.remove_prefix(off);
    if (s.empty()) break;
    if (s[0] != ':' || s.size() == 1) return std::nullopt;
    s.remove_prefix(1);
    if (s[0] == ':') {
      if (ellipsis >= 0) return std::nullopt;
      ellipsis = i;
      s.remove_prefix(1);
      if (s.empty()) break;
    }
  }
  if (!s.empty()) return std::nullopt;
  if (i < 16) {
    if (ellipsis < 0) return std::nullopt;
    const int gap = 16 - i;
    for (int j = i - 1; j >= ellipsis; --j)
      ip.bytes[j + gap] = ip.bytes[j];
    std::fill(ip.bytes.begin() + ellipsis, ip.bytes.begin() + ellipsis + gap, 0);
  } else if (ellipsis >= 0) {
    return std::nullopt;  // "::" must stand for at least one group
  }
  return ip;
}

}  // namespace

bool startsWithScheme(std::string_view text) {
  Result<SchemeSplit> split = splitScheme(text);
  return split && !split->scheme.empty();
}

std::string Url::hostname() const {
  std::string_view h = host;
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  return lowered(h);
}

std::string Url::portOrDefault() const {
  if (!port.empty()) return port;
  if (scheme == "http") return "80";
  if (scheme == "https") return "443";
  return {};
}

std::string Url::escapedPath() const {
  if (!rawPath.empty() && validEncodedPath(rawPath)) {
    Result<std::string> decoded = unescape(rawPath, Part::kPath);
    if (decoded && *decoded == path) return rawPath;
  }
  if (path == "*") return path;
  return escape(path, Part::kPath);
}

Result<Url> parseUrl(std::string_view text) {
  const std::size_t hash = text.find('#');
  std::string_view main = text.substr(0, hash);
  Url url;
  if (Status st = parseWithoutFragment(main, url); !st) return parseError(main, st.error());
  if (hash != npos) {
    Result<std::string> fragment = unescape(text.substr(hash + 1), Part::kFragment);
    if (!fragment) return parseError(text, fragment.error());
    url.fragment = std::move(*fragment);
  }
  return url;
}

std::string schemeAndAuthority(const Url& url) {
  std::string out = url.scheme + "://";
  if (url.hasUserinfo) {
    // The last '@' ends the userinfo ("http://a@b:c@host" is the user "a@b"); written as it is,
    // an '@' inside would end it early for libcurl.
    for (char c : url.userinfo) {
      if (c == '@') {
        appendPercent(out, static_cast<unsigned char>(c));
      } else {
        out += c;
      }
    }
    out += '@';
  }
  out += escape(url.host, Part::kHost);
  if (!url.port.empty()) {
    out += ':';
    out += url.port;
  }
  return out;
}

std::string requestUrl(const Url& url) {
  std::string out;
  if (!url.opaque.empty()) {
    out = url.scheme + ":" + url.opaque;
  } else {
    out = schemeAndAuthority(url);
    std::string path = url.escapedPath();
    out += path.empty() ? "/" : path;
  }
  if (url.hasQuery) {
    out += '?';
    for (char ch : url.rawQuery) {
      auto c = static_cast<unsigned char>(ch);
      if (c <= 0x20 || c >= 0x7F || c == '#') {
        appendPercent(out, c);
      } else {
        out += ch;
      }
    }
  }
  return out;
}

namespace {

bool followsDoubleSlash(std::string_view text, std::size_t pos) {
  return pos >= 2 && text.substr(pos - 2, 2) == "//";
}

// Where an authority ("user:password@host") may begin in free text: after "//", or where a word
// begins (a URL without a scheme).
bool startsToken(std::string_view text, std::size_t pos) {
  if (pos == 0 || followsDoubleSlash(text, pos)) return true;
  return isOneOf(static_cast<unsigned char>(text[pos - 1]), " \t\r\n\"'`(<");
}

// The end of the authority-like token that begins at `pos`. After "//" the sub-delimiters
// (quotes, parentheses) may belong to a password; a word ends at them.
std::size_t tokenEnd(std::string_view text, std::size_t pos) {
  const std::size_t end = text.find_first_of(
      followsDoubleSlash(text, pos) ? " \t\r\n\"`<>/?#" : " \t\r\n\"'`()<>/?#", pos);
  return end == npos ? text.size() : end;
}

}  // namespace

std::string redactPasswords(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    if (!startsToken(text, pos)) continue;
    const std::size_t end = tokenEnd(text, pos);
    const std::string_view token = text.substr(pos, end - pos);
    // The last '@' ends the userinfo, the first ':' before it ends the user name.
    const std::size_t at = token.rfind('@');
    const std::size_t colon = at == npos ? npos : token.substr(0, at).find(':');
    if (colon != npos) {
      out += text.substr(copied, pos + colon + 1 - copied);
      out += "***";
      copied = pos + at;
    }
    if (end > pos) pos = end - 1;
  }
  out += text.substr(copied);
  return out;
}

bool sameOrigin(const Url& a, const Url& b) {
  return a.scheme == b.scheme && a.hostname() == b.hostname() &&
         withoutLeadingZeros(a.portOrDefault()) == withoutLeadingZeros(b.portOrDefault());
}

std::string escapePathSegment(std::string_view s) {
  // "." and ".." would stand for this folder and the one above, which servers and proxies fold
  // into another path; encoded they stay a segment of their own.
  if (s == ".") return "%2E";
  if (s == "..") return "%2E%2E";
  return escapeUnreserved(s);
}
std::string escapeQueryValue(std::string_view s) {
  return escapeUnreserved(s);
}

bool IpAddress::isV4() const {
  return std::all_of(bytes.begin(), bytes.begin() + 10, [](unsigned char b) { return b == 0; }) &&
         bytes[10] == 0xFF && bytes[11] == 0xFF;
}

bool IpAddress::isLoopback() const {
  if (isV4()) return bytes[12] == 127;
  return std::all_of(bytes.begin(), bytes.begin() + 15, [](unsigned char b) { return b == 0; }) &&
         bytes[15] == 1;
}

std::optional<IpAddress> parseIpAddress(std::string_view text) {
  // The first '.', ':' or '%' tells the form.
  for (char c : text) {
    if (c == '.') return parseV4(text);
    if (c == ':') return parseV6(text);
    if (c == '%') return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace skelmar::api
