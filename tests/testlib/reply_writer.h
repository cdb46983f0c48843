#pragma once

#include <string_view>

#include "testlib/reply.h"
#include "testlib/server_connection.h"
#include "testlib/stop_signal.h"

namespace skelmar::testlib {

// Sends `reply` on `connection` as the answer to a request with `method`, pausing as it says
// (each pause ends early when `stop` is raised). True when the connection may carry another
// request: false after a cut, a failed write, a stop, or a reply that says "Connection: close".
bool writeReply(ServerConnection& connection, const Reply& reply, std::string_view method,
                const StopSignal& stop);

}  // namespace skelmar::testlib
