#pragma once

#include <optional>
#include <string_view>

#include "service/reply.h"
#include "service/store.h"

namespace skelmar::service {

// One request as it reached the service.
struct Incoming {
  std::string_view method;                // "HEAD" is served as "GET"
  std::string_view target;                // as sent: percent-encoded path and query
  std::optional<std::string_view> token;  // the "Token" header, when there is one
  std::string_view body;
};

// Whether the request can only read the data: no handler of a GET (or HEAD) request changes it.
bool onlyReads(const Incoming& request);

// Picks the handler for the request and runs it on the store. Every path under /v1/ first needs
// the token of an active API key (401 otherwise, whether or not the path exists); the public
// webhook address /wh/{url} needs none. A known path with another method gives 405 with the
// Allow list, an unknown path 404, a target with broken percent-encoding 400.
Reply route(Store& store, std::string_view now, const Incoming& request);

}  // namespace skelmar::service
