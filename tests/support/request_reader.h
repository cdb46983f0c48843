#pragma once

#include <httplib.h>

#include <optional>

#include "received_request.h"
#include "server_connection.h"

namespace skelmar::testing {

// Completes a request whose head httplib has just parsed from `connection`: takes the header
// fields from the head as it was sent (httplib's own list is sorted and has extra entries) and
// reads the body, by Content-Length or chunked (with trailers skipped). Nothing when the
// connection failed or the body's framing is invalid.
std::optional<ReceivedRequest> readRequest(ServerConnection& connection,
                                           const httplib::Request& parsed);

}  // namespace skelmar::testing
