/*
 * Decides from the host's text alone, without a name lookup, whether it is loopback, and words the
 * warning for other hosts.
 */
#include "service/listen_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace skelmar::service {

bool isLoopbackHost(std::string_view host) {
  if (host == "localhost") return true;
  std::string text(host);
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    // A mapped address holds its IPv4 octets in bytes 12 to 15.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
  }
  return false;
}

std::string wideListenWarning(std::string_view host) {
  return "skelmar-service: warning: listening on " + std::string(host) +
         ", not on a loopback address: other machines can reach this service over plain HTTP, "
         "and whoever has the printed API key can use it\n";
}

}  // namespace skelmar::service
