#include "api/url.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar::api {
namespace {

// The parts a parsed URL is compared by, in one line for readable failures.
std::string describe(const Url& u) {
  std::string s = "scheme=" + u.scheme + " opaque=" + u.opaque;
  s += " userinfo=" + std::string(u.hasUserinfo ? "+" : "-") + u.userinfo;
  s += " host=" + u.host + " port=" + u.port + " path=" + u.path;
  s += " query=" + std::string(u.hasQuery ? "+" : "-") + u.rawQuery;
  s += " fragment=" + u.fragment;
  return s;
}

Url parsed(const std::string& text) {
  Result<Url> url = parseUrl(text);
  EXPECT_TRUE(url.ok()) << text << ": " << (url.ok() ? "" : url.error().message());
  return url.ok() ? *url : Url{};
}

TEST(UrlParse, SplitsTheParts) {
  struct Case {
    std::string in;
    Url want;
  } cases[] = {
      {"https://api.skelmar.com/v1/messages?limit=10&sort=desc",
       {.scheme = "https",
        .host = "api.skelmar.com",
        .path = "/v1/messages",
        .rawQuery = "limit=10&sort=desc",
        .hasQuery = true}},
      {"HTTPS://API.Example.COM:8443/v1/x",
       {.scheme = "https", .host = "API.Example.COM", .port = "8443", .path = "/v1/x"}},
      // A base URL with a trailing slash followed by "/v1/x".
      {"https://h//v1/x", {.scheme = "https", .host = "h", .path = "//v1/x"}},
      {"https://h/prefix/v1/x", {.scheme = "https", .host = "h", .path = "/prefix/v1/x"}},
      {"http://h", {.scheme = "http", .host = "h"}},
      {"http://h/p?", {.scheme = "http", .host = "h", .path = "/p", .hasQuery = true}},
      {"http://h/p?a?b%zz",
       {.scheme = "http", .host = "h", .path = "/p", .rawQuery = "a?b%zz", .hasQuery = true}},
      {"http://h/p?q#f%20x?y",
       {.scheme = "http",
        .host = "h",
        .path = "/p",
        .rawQuery = "q",
        .hasQuery = true,
        .fragment = "f x?y"}},
      {"http://h/a%20b%2Fc+d", {.scheme = "http", .host = "h", .path = "/a b/c+d"}},
      {"http://h/a b", {.scheme = "http", .host = "h", .path = "/a b"}},
      {"http://user@h/",
       {.scheme = "http", .userinfo = "user", .hasUserinfo = true, .host = "h", .path = "/"}},
      {"http://user:p%40ss@h:81/",
       {.scheme = "http",
        .userinfo = "user:p%40ss",
        .hasUserinfo = true,
        .host = "h",
        .port = "81",
        .path = "/"}},
      {"http://a@b:c@h/",
       {.scheme = "http", .userinfo = "a@b:c", .hasUserinfo = true, .host = "h", .path = "/"}},
      {"http://@h/", {.scheme = "http", .hasUserinfo = true, .host = "h", .path = "/"}},
      {"http://[::1]:8080/x", {.scheme = "http", .host = "[::1]", .port = "8080", .path = "/x"}},
      {"http://[2001:DB8::1]/", {.scheme = "http", .host = "[2001:DB8::1]", .path = "/"}},
      {"http://[fe80::1%25en0]/", {.scheme = "http", .host = "[fe80::1%en0]", .path = "/"}},
      {"http://[::ffff:127.0.0.1]:/",
       {.scheme = "http", .host = "[::ffff:127.0.0.1]", .path = "/"}},
      {"http://h:/x", {.scheme = "http", .host = "h", .path = "/x"}},
      {"http://%C3%A9t%C3%A9.example/",
       {.scheme = "http", .host = "\xC3\xA9t\xC3\xA9.example", .path = "/"}},
      {"http://a-b_c~d!$&'()*+,;=<>\"/",
       {.scheme = "http", .host = "a-b_c~d!$&'()*+,;=<>\"", .path = "/"}},
      // Other schemes take the last colon for the port.
      {"db://a:b:80/", {.scheme = "db", .host = "a:b", .port = "80", .path = "/"}},
      {"http:///v1/x", {.scheme = "http", .path = "/v1/x"}},
      {"http:/v1/x", {.scheme = "http", .path = "/v1/x"}},
      {"//h/x", {.host = "h", .path = "/x"}},
      {"///x", {.path = "///x"}},
      // Without a scheme everything is a path; with a scheme and no '/' the rest is opaque.
      {"api.skelmar.com/v1/x", {.path = "api.skelmar.com/v1/x"}},
      {"localhost:8080/v1/x", {.scheme = "localhost", .opaque = "8080/v1/x"}},
      {"mailto:x?y", {.scheme = "mailto", .opaque = "x", .rawQuery = "y", .hasQuery = true}},
      {"http:", {.scheme = "http"}},
      {"", {}},
      // Nothing checks the text after '#' for control bytes: the fragment is never sent.
      {"http://h/#a\tb", {.scheme = "http", .host = "h", .path = "/", .fragment = "a\tb"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(parsed(c.in)), describe(c.want)) << c.in;
  }
}

TEST(UrlParse, RefusesMalformedText) {
  struct Case {
    std::string in, message;
  } cases[] = {
      {"http://h/a\nb", R"(parse "http://h/a\nb": invalid control character in URL)"},
      {"http://h\x7f/", R"(parse "http://h\x7f/": invalid control character in URL)"},
      {"\thttp://h/", R"(parse "\thttp://h/": invalid control character in URL)"},
      {":8080/v1", R"(parse ":8080/v1": missing protocol scheme)"},
      {"127.0.0.1:8080/v1",
       R"(parse "127.0.0.1:8080/v1": first path segment in URL cannot contain colon)"},
      {"http://a b/v1", R"(parse "http://a b/v1": invalid character " " in host name)"},
      {"http://h{/", R"(parse "http://h{/": invalid character "{" in host name)"},
      {"http://h:x/", R"(parse "http://h:x/": invalid port ":x" after host)"},
      {"http://h:80x", R"(parse "http://h:80x": invalid port ":80x" after host)"},
      {"https://a:b:80/", R"(parse "https://a:b:80/": invalid port ":b:80" after host)"},
      {"http://h/%zz", R"(parse "http://h/%zz": invalid URL escape "%zz")"},
      {"http://h/a%4", R"(parse "http://h/a%4": invalid URL escape "%4")"},
      {"http://h/a%", R"(parse "http://h/a%": invalid URL escape "%")"},
      {"http://%41/", R"(parse "http://%41/": invalid URL escape "%41")"},
      {"http://h%/", R"(parse "http://h%/": invalid URL escape "%")"},
      // An error before the fragment quotes the text without it; one in it, the whole text.
      {"http://a b/#x", R"(parse "http://a b/": invalid character " " in host name)"},
      {"http://h/p#%zz", R"(parse "http://h/p#%zz": invalid URL escape "%zz")"},
      {"http://us er@h/", R"(parse "http://us er@h/": invalid userinfo)"},
      {"http://us\xC3\xA9r@h/", "parse \"http://us\xC3\xA9r@h/\": invalid userinfo"},
      {"http://u:p%zz@h/", R"(parse "http://u:***@h/": invalid URL escape "%zz")"},
      {"http://[::1/", R"(parse "http://[::1/": missing ']' in host)"},
      {"http://[::1]x/", R"(parse "http://[::1]x/": invalid port "x" after host)"},
      {"http://[::1]:8o/", R"(parse "http://[::1]:8o/": invalid port ":8o" after host)"},
      {"http://[1.2.3.4]/", R"(parse "http://[1.2.3.4]/": invalid IP-literal)"},
      {"http://a[::1]/", R"(parse "http://a[::1]/": invalid IP-literal)"},
      {"http://[example.com]/",
       R"(parse "http://[example.com]/": invalid host: "example.com" is not an IPv6 address)"},
      {"http://[fe80::1%25%2F]/", R"(parse "http://[fe80::1%25%2F]/": invalid URL escape "%2F")"},
      {"http://[fe80::1%25]/",
       R"(parse "http://[fe80::1%25]/": invalid host: "fe80::1%" is not an IPv6 address)"},
  };
  for (const Case& c : cases) {
    Result<Url> url = parseUrl(c.in);
    ASSERT_FALSE(url.ok()) << c.in << " parsed as " << describe(*url);
    EXPECT_EQ(url.error().message(), c.message);
  }
}

TEST(UrlParse, ZoneMayEscapeBlanksButNotWhatAHostCannotHold) {
  EXPECT_EQ(parsed("http://[fe80::1%25Ethernet%203]/").host, "[fe80::1%Ethernet 3]");
  EXPECT_FALSE(parseUrl("http://[fe80::1%25a%2Fb]/").ok());
}

TEST(UrlRequestUrl, WritesWhatLibcurlSends) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"https://api.skelmar.com", "https://api.skelmar.com/"},
      {"HTTPS://Api.Skelmar.com/v1/x#frag", "https://Api.Skelmar.com/v1/x"},
      {"https://h//v1/x", "https://h//v1/x"},
      {"https://h/prefix/v1/x?a=b", "https://h/prefix/v1/x?a=b"},
      {"http://u:p%40@h:81/a", "http://u:p%40@h:81/a"},
      // The last '@' ends the userinfo; libcurl would take the first.
      {"http://a@b:c@h:81/a", "http://a%40b:c@h:81/a"},
      {"http://a@b@h/", "http://a%40b@h/"},
      {"http://h:/x", "http://h/x"},
      {"http://[fe80::1%25en0]:8080/", "http://[fe80::1%25en0]:8080/"},
      {"http://%C3%A9.example/", "http://%C3%A9.example/"},
      {"http://a%25b/", "http://a%25b/"},
      // A valid escaping stays as written, whatever bytes it spells.
      {"http://h/a%2Fb%2fc", "http://h/a%2Fb%2fc"},
      {"http://h/(a)!*'$&+,;=:@[]", "http://h/(a)!*'$&+,;=:@[]"},
      // Otherwise the decoded path is escaped afresh (an escaped '/' then reads as '/').
      {"http://h/a b", "http://h/a%20b"},
      {"http://h/a%2Fb c", "http://h/a/b%20c"},
      {"http://h/100%25 x", "http://h/100%25%20x"},
      {"http://h/\"<>\\^`{|}", "http://h/%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"http://h/caf\xC3\xA9", "http://h/caf%C3%A9"},
      {"http://h/a b(c)", "http://h/a%20b%28c%29"},
      {"http://h/p?", "http://h/p?"},
      {"http://h?q", "http://h/?q"},
      {"http://h/p?q=a b&c=\xC3\xA9&d=%zz\"x", "http://h/p?q=a%20b&c=%C3%A9&d=%zz\"x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(requestUrl(parsed(c.in)), c.out) << c.in;
}

TEST(UrlRequestUrl, EscapesWhatACallerPutInTheParts) {
  Url url = parsed("http://h/x?a");
  url.path = "/a b?c";  // no longer what rawPath spells
  url.rawQuery = "q=1#2\x01";
  EXPECT_EQ(requestUrl(url), "http://h/a%20b%3Fc?q=1%232%01");
}

TEST(UrlRedactPasswords, HidesOnlyPasswords) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"https://user:secret@h/v1/x", "https://user:***@h/v1/x"},
      {"https://user:@h/", "https://user:***@h/"},
      {"HTTPS://us%40er:p%3Ass@h:8443/x?y#z", "HTTPS://us%40er:***@h:8443/x?y#z"},
      {"https://a:b@c:d@h/", "https://a:***@h/"},
      {"//u:p@h/x", "//u:***@h/x"},
      {"https://user@h/v1", "https://user@h/v1"},
      {"https://h/v1?u=a:b@c", "https://h/v1?u=a:b@c"},
      {"https://h/v1#u:p@x", "https://h/v1#u:p@x"},
      {"https://u:p@a b/", "https://u:***@a b/"},  // hidden although it does not parse
      {"https://u:p@h:x/", "https://u:***@h:x/"},
      {"", ""},
      // Without a scheme, and inside longer texts such as libcurl's own.
      {"u:PW@localhost:8080/v1/x", "u:***@localhost:8080/v1/x"},
      {"Unsupported proxy syntax in 'http://u:PW@host:99999'",
       "Unsupported proxy syntax in 'http://u:***@host:99999'"},
      {R"(Get "u:p@h/v1": scheme; proxy "socks5://a:b@[::1]:1080" and http://c:d@e)",
       R"(Get "u:***@h/v1": scheme; proxy "socks5://a:***@[::1]:1080" and http://c:***@e)"},
      {"parse \"http://u:p@h\n\"", "parse \"http://u:***@h\n\""},
      {"http://u:***@h/", "http://u:***@h/"},
      // Quotes and parentheses may be part of a password.
      {"in 'http://u:p'(x)@h:1'", "in 'http://u:***@h:1'"},
      // Neither a mail address nor an '@' in a path or query is taken for a password.
      {"mail ada@example.com, see /v1/a:b@c?q=y:z@w",
       "mail ada@example.com, see /v1/a:b@c?q=y:z@w"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(redactPasswords(c.in), c.out) << c.in;
}

TEST(UrlSameOrigin, ComparesSchemeHostAndPort) {
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"https://h/a", "https://h:443/b?c", true},
      {"http://h", "http://h:80", true},
      {"http://h:0080/", "http://h/", true},
      {"HTTPS://H.Example.com", "https://h.example.COM/x", true},
      {"https://u:p@h/", "https://h/", true},
      {"http://[::1]:80/", "http://[::1]/", true},
      {"http://[2001:DB8::1]/", "http://[2001:db8::1]/", true},
      {"http://h", "https://h", false},
      {"http://h:443", "https://h", false},
      {"https://h:8443", "https://h", false},
      {"https://a.h", "https://h", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sameOrigin(parsed(c.a), parsed(c.b)), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(sameOrigin(parsed(c.b), parsed(c.a)), c.same) << c.b << " vs " << c.a;
  }
}

TEST(UrlHostParts, HostnameAndDefaultPort) {
  struct Case {
    std::string in, hostname, port;
  } cases[] = {
      {"https://API.Example.com/", "api.example.com", "443"},
      {"http://H:8080", "h", "8080"},
      {"http://[2001:DB8::1]/", "2001:db8::1", "80"},
      {"http://[::1]:9/", "::1", "9"},
      {"ftp://h/", "h", ""},
  };
  for (const Case& c : cases) {
    Url url = parsed(c.in);
    EXPECT_EQ(url.hostname(), c.hostname) << c.in;
    EXPECT_EQ(url.portOrDefault(), c.port) << c.in;
  }
}

TEST(UrlEscape, EncodesAllButUnreservedBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"aZ09-._~", "aZ09-._~"},
      {"a/b", "a%2Fb"},
      {"a?b#c", "a%3Fb%23c"},
      {"k&v=1", "k%26v%3D1"},
      {"100%", "100%25"},
      {"a b+c", "a%20b%2Bc"},
      {"caf\xC3\xA9", "caf%C3%A9"},
      {"...", "..."},
      {std::string("\x00\x7F\xFF", 3), "%00%7F%FF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapePathSegment(c.in), c.out) << c.out;
    EXPECT_EQ(escapeQueryValue(c.in), c.out) << c.out;
  }
}

// "." and ".." as a segment would name the folder itself or its parent; in a query they are
// plain values.
TEST(UrlEscape, DotSegmentsStayInTheirSegment) {
  struct Case {
    std::string in, segment, query;
  } cases[] = {
      {".", "%2E", "."},
      {"..", "%2E%2E", ".."},
      {"...", "...", "..."},
      {"../x", "..%2Fx", "..%2Fx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escapePathSegment(c.in), c.segment) << c.in;
    EXPECT_EQ(escapeQueryValue(c.in), c.query) << c.in;
    // The request goes out with the segment as written.
    Result<Url> url = parseUrl("http://h/v1/messages/" + c.segment);
    ASSERT_TRUE(url.ok()) << c.in;
    EXPECT_EQ(requestUrl(*url), "http://h/v1/messages/" + c.segment) << c.in;
  }
}

TEST(UrlIpAddress, ReadsIpv4AndIpv6Forms) {
  struct Case {
    std::string in;
    bool valid, v4, loopback;
  } cases[] = {
      {"127.0.0.1", true, true, true},
      {"127.255.1.2", true, true, true},
      {"128.0.0.1", true, true, false},
      {"0.0.0.0", true, true, false},
      {"::1", true, false, true},
      {"::", true, false, false},
      {"::ffff:127.0.0.1", true, true, true},
      {"::FFFF:7f00:1", true, true, true},
      {"0:0:0:0:0:0:0:1", true, false, true},
      {"1:2:3:4:5:6:7:8", true, false, false},
      {"1:2:3:4:5:6:1.2.3.4", true, false, false},
      {"::1.2.3.4", true, false, false},
      {"fe80::1%en0", true, false, false},
      {"", false, false, false},
      {"localhost", false, false, false},
      {"1.2.3", false, false, false},
      {"1.2.3.4.5", false, false, false},
      {"01.2.3.4", false, false, false},
      {"256.1.1.1", false, false, false},
      {"1..2.3", false, false, false},
      {"1.2.3.4.", false, false, false},
      {"1.2.3.4%z", false, false, false},
      {"fe80::1%", false, false, false},
      {"1:2:3:4:5:6:7:8:9", false, false, false},
      {"1:2:3:4:5:6:7::8", false, false, false},
      {"1::2::3", false, false, false},
      {":1::", false, false, false},
      {"1:", false, false, false},
      {"12345::", false, false, false},
      {"1:2:3:4:5:1.2.3.4", false, false, false},
      {"::1.2.3", false, false, false},
      {"%en0", false, false, false},
  };
  for (const Case& c : cases) {
    std::optional<IpAddress> ip = parseIpAddress(c.in);
    ASSERT_EQ(ip.has_value(), c.valid) << c.in;
    if (!ip) continue;
    EXPECT_EQ(ip->isV4(), c.v4) << c.in;
    EXPECT_EQ(ip->isLoopback(), c.loopback) << c.in;
  }
}

TEST(UrlIpAddress, HoldsTheBytes) {
  using Bytes = std::array<unsigned char, 16>;
  EXPECT_EQ(parseIpAddress("10.1.2.255")->bytes,
            (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 10, 1, 2, 255}));
  EXPECT_TRUE(parseIpAddress("10.1.2.255")->writtenAsV4);
  EXPECT_FALSE(parseIpAddress("::ffff:10.1.2.255")->writtenAsV4);
  EXPECT_EQ(parseIpAddress("::ffff:10.1.2.255")->bytes, parseIpAddress("10.1.2.255")->bytes);
  EXPECT_EQ(parseIpAddress("2001:db8::a:1")->bytes,
            (Bytes{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0a, 0, 1}));
  EXPECT_EQ(parseIpAddress("1:2::")->bytes, (Bytes{0, 1, 0, 2}));
  EXPECT_EQ(parseIpAddress("fe80::1%eth0")->zone, "eth0");
}

}  // namespace
}  // namespace skelmar::api
