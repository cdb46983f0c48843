#pragma once

#include "testlib/received_request.h"
#include "testlib/server_connection.h"

namespace skelmar::testlib {

enum class ReadOutcome {
  Complete,   // a whole request is in
  Ended,      // the stream ended or failed, or the server stopped, before a whole request
  Malformed,  // the head or the body's framing breaks HTTP's rules
};

// Reads the next request from `connection` into `request`: the request line and the header fields
// as sent, then the body by Content-Length or chunked (with trailers skipped). A request that says
// "Expect: 100-continue" is answered "100 Continue" before its body is read.
ReadOutcome readRequest(ServerConnection& connection, ReceivedRequest& request);

}  // namespace skelmar::testlib
