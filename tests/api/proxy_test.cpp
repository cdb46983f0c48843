#include "api/proxy.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/environment.h"

namespace skelmar::api {
namespace {

// The proxy text for `target` under `env`, or "error: " and the message.
std::string proxyText(const platform::MapEnvironment& env, const std::string& target) {
  Result<Url> url = parseUrl(target);
  if (!url) return "bad target: " + url.error().message();
  Result<std::string> proxy = proxyFor(ProxySettings::fromEnvironment(env), *url);
  return proxy ? *proxy : "error: " + proxy.error().message();
}

struct Case {
  platform::MapEnvironment env;
  std::string target, want;
};

void check(const Case& c) {
  std::string vars;
  for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "NO_PROXY",
                           "no_proxy", "ALL_PROXY"}) {
    if (std::optional<std::string> v = c.env.get(name)) vars += std::string(name) + "=" + *v + " ";
  }
  EXPECT_EQ(proxyText(c.env, c.target), c.want) << vars << "target " << c.target;
}

TEST(ProxySettings, ReadsUpperCaseFirstAndSkipsEmptyValues) {
  platform::MapEnvironment env{{"HTTP_PROXY", "http://up:1"}, {"http_proxy", "http://low:2"},
                               {"HTTPS_PROXY", ""},           {"https_proxy", "http://low:3"},
                               {"no_proxy", "a.example"},     {"ALL_PROXY", "http://all:4"}};
  ProxySettings s = ProxySettings::fromEnvironment(env);
  EXPECT_EQ(s.httpProxy, "http://up:1");
  EXPECT_EQ(s.httpsProxy, "http://low:3");
  EXPECT_EQ(s.noProxy, "a.example");
}

TEST(ProxyFor, PicksTheVariableOfTheTargetScheme) {
  const Case cases[] = {
      {{{"HTTP_PROXY", "http://up:1"}, {"http_proxy", "http://low:2"}}, "http://h/", "http://up:1"},
      {{{"HTTP_PROXY", ""}, {"http_proxy", "http://low:2"}}, "http://h/", "http://low:2"},
      {{{"https_proxy", "http://low:3"}}, "https://h/", "http://low:3"},
      // An https request does not fall back on the http proxy, nor the reverse.
      {{{"HTTP_PROXY", "http://p:1"}}, "https://h/", ""},
      {{{"HTTPS_PROXY", "http://p:1"}}, "http://h/", ""},
      {{{"ALL_PROXY", "http://p:1"}}, "https://h/", ""},
      {{{"HTTPS_PROXY", "http://p:1"}, {"HTTP_PROXY", "http://p:1"}}, "ftp://h/", ""},
      {{}, "https://h/", ""},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(ProxyFor, WritesTheProxyForLibcurl) {
  const Case cases[] = {
      // Without a scheme the value is an http proxy; the port is always written.
      {{{"HTTPS_PROXY", "proxy.local:3128"}}, "https://h/", "http://proxy.local:3128"},
      {{{"HTTPS_PROXY", "10.0.0.1:3128"}}, "https://h/", "http://10.0.0.1:3128"},
      {{{"HTTPS_PROXY", "proxy.local"}}, "https://h/", "http://proxy.local:80"},
      {{{"HTTPS_PROXY", "http://proxy.local"}}, "https://h/", "http://proxy.local:80"},
      {{{"HTTPS_PROXY", "HTTPS://proxy.local"}}, "https://h/", "https://proxy.local:443"},
      {{{"HTTPS_PROXY", "socks5://proxy.local"}}, "https://h/", "socks5h://proxy.local:1080"},
      {{{"HTTPS_PROXY", "SOCKS5://u:p%40@proxy.local:9"}},
       "https://h/",
       "socks5h://u:p%40@proxy.local:9"},
      {{{"HTTPS_PROXY", "http://[fd00::1]:3128/ignored?x#y"}},
       "https://h/",
       "http://[fd00::1]:3128"},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(ProxyFor, RefusesAProxyItCannotRead) {
  const Case cases[] = {
      {{{"HTTPS_PROXY", "a b:80"}},
       "https://h/",
       R"(error: invalid proxy address "a b:80": parse "a b:80": first path segment in URL )"
       R"(cannot contain colon)"},
      {{{"HTTPS_PROXY", "http://p\x01"}},
       "https://h/",
       R"(error: invalid proxy address "http://p\x01": parse "http://p\x01": invalid control )"
       R"(character in URL)"},
      {{{"HTTPS_PROXY", "ftp:x y"}},
       "https://h/",
       R"(error: invalid proxy address "ftp:x y": unsupported proxy scheme "ftp")"},
      {{{"HTTPS_PROXY", "http:p"}},
       "https://h/",
       R"(error: invalid proxy address "http:p": missing host)"},
      // A request that goes direct never reads the value.
      {{{"HTTPS_PROXY", "a b:80"}, {"NO_PROXY", "h"}}, "https://h/", ""},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(ProxyFor, NeverProxiesLoopback) {
  const platform::MapEnvironment env{{"HTTP_PROXY", "p:1"}};
  const Case cases[] = {
      {env, "http://localhost:8080/v1", ""},
      {env, "http://127.0.0.1/", ""},
      {env, "http://127.1.2.3:9/", ""},
      {env, "http://[::1]:80/", ""},
      {env, "http://[::ffff:127.0.0.1]/", ""},
      {env, "http://[0:0:0:0:0:0:0:1]/", ""},
      // Only the name "localhost" exactly as written counts, as for Go's client.
      {env, "http://LOCALHOST/", "http://p:1"},
      {env, "http://localhost.example/", "http://p:1"},
      {env, "http://128.0.0.1/", "http://p:1"},
      {env, "http://[::2]/", "http://p:1"},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(ProxyFor, HonoursNoProxyEntries) {
  auto with = [](std::string noProxy) {
    return platform::MapEnvironment{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", std::move(noProxy)}};
  };
  const std::string proxied = "http://p:1";
  const Case cases[] = {
      {with("*"), "https://anything.example/", ""},
      {with("a.example, *"), "https://10.1.2.3/", ""},
      // A domain matches itself and its subdomains, whatever the case.
      {with(" Example.COM "), "https://example.com/", ""},
      {with("example.com"), "https://API.Example.com/", ""},
      {with("example.com"), "https://notexample.com/", proxied},
      {with("example.com"), "https://example.com.evil/", proxied},
      // A leading "." or "*." keeps subdomains only.
      {with(".example.com"), "https://a.example.com/", ""},
      {with(".example.com"), "https://example.com/", proxied},
      {with("*.example.com"), "https://a.b.example.com/", ""},
      {with("*.example.com"), "https://example.com/", proxied},
      // A port limits the entry to that port; a target without one has the scheme's.
      {with("example.com:8443"), "https://example.com:8443/", ""},
      {with("example.com:8443"), "https://example.com/", proxied},
      {with("example.com:443"), "https://example.com/", ""},
      {with(".example.com:443"), "https://a.example.com:444/", proxied},
      // IP addresses and ranges match IP hosts only.
      {with("192.168.1.5"), "https://192.168.1.5:8443/", ""},
      {with("192.168.1.5"), "https://192.168.1.6/", proxied},
      {with("192.168.1.5:8443"), "https://192.168.1.5:8443/", ""},
      {with("192.168.1.5:8443"), "https://192.168.1.5/", proxied},
      {with("10.0.0.0/8"), "https://10.200.0.1/", ""},
      {with("10.0.0.0/8"), "https://11.0.0.1/", proxied},
      {with("10.0.0.0/8"), "https://[::ffff:10.1.2.3]/", ""},
      {with("10.0.0.1"), "https://10.0.0.1.example/", proxied},
      {with("2001:db8::5"), "https://[2001:DB8::5]/", ""},
      {with("[2001:db8::5]:443"), "https://[2001:db8::5]/", ""},
      {with("[2001:db8::5]:443"), "https://[2001:db8::5]:8443/", proxied},
      {with("2001:db8::/32"), "https://[2001:db8:ffff::1]/", ""},
      {with("2001:db8::/32"), "https://[2001:db9::1]/", proxied},
      {with("::/0"), "https://10.0.0.1/", proxied},
      {with("0.0.0.0/0"), "https://[2001:db8::1]/", proxied},
      // Empty and malformed entries are skipped; the others still count.
      {with("a.example,, :80 ,b.example"), "https://b.example/", ""},
      {with("10.0.0.1/33,b.example"), "https://10.0.0.1/", proxied},
      {with("::1:0/129"), "https://[::1:0]/", proxied},
      {with(""), "https://b.example/", proxied},
  };
  for (const Case& c : cases)
    check(c);
}

TEST(ProxyFor, ReadsTheLowerCaseNoProxyWhenTheUpperCaseOneIsEmpty) {
  check({{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", ""}, {"no_proxy", "h"}}, "https://h/", ""});
  check(
      {{{"HTTPS_PROXY", "p:1"}, {"NO_PROXY", "x"}, {"no_proxy", "h"}}, "https://h/", "http://p:1"});
}

}  // namespace
}  // namespace skelmar::api
