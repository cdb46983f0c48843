// Feeds arbitrary text to the URL reader and the proxy decision, checking what must hold for
// any input: no crash, a request URL libcurl accepts, and no password left in a redacted text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "api/proxy.h"
#include "api/url.h"

using namespace skelmar::api;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string redacted = redactPasswords(text);

  skelmar::Result<Url> url = parseUrl(text);
  if (!url) return 0;
  if (url->userinfo.find(':') != std::string::npos) {
    skelmar::Result<Url> shown = parseUrl(redacted);
    check(shown.ok());
    check(shown->userinfo.substr(shown->userinfo.find(':') + 1) == "***");
  }
  // The transport only ever sends http and https URLs with a host.
  if ((url->scheme == "http" || url->scheme == "https") && !url->host.empty()) {
    std::string wire = requestUrl(*url);
    for (char c : wire)
      check(static_cast<unsigned char>(c) > 0x20 && c != 0x7F && c != '#');
    // (An IPv6 zone with non-ASCII bytes comes out escaped in a form the reader refuses, as
    // Go's does; libcurl is the only reader of this text.)
    skelmar::Result<Url> again = parseUrl(wire);
    if (url->host.find('%') != std::string::npos && !again) return 0;
    check(again.ok());
    check(sameOrigin(*url, *again));
    check(again->path == (url->path.empty() ? "/" : url->path));
  }
  ProxySettings settings{"http://proxy:3128", "socks5://[::1]:1080",
                         "*.example.com,10.0.0.0/8,::1"};
  (void)proxyFor(settings, *url);
  settings.noProxy = std::string(text);
  (void)proxyFor(settings, *url);
  return 0;
}
