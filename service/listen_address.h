#pragma once

#include <string>
#include <string_view>

namespace skelmar::service {

// Whether listening on the host keeps the service on this machine: "localhost", an IPv4 address
// in 127.0.0.0/8, or the IPv6 address ::1 (also as ::ffff:127.x.y.z). Every other text, the
// wildcard addresses and host names included, counts as reachable from elsewhere.
bool isLoopbackHost(std::string_view host);

// The warning printed on standard error when the service listens beyond loopback.
std::string wideListenWarning(std::string_view host);

}  // namespace skelmar::service
