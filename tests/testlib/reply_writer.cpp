/*
 * Turns a Reply into bytes on a connection and tells the caller whether that connection can serve
 * another request. After the initial delay, head() composes the status line and headers, and the
 * body follows whole, in paced pieces, cut short or without end. The head is sent before body
 * pacing starts, and a raised stop signal or a failed send ends the work with false.
 */
#include "testlib/reply_writer.h"

#include <algorithm>
#include <string>

#include "testlib/gzip.h"
#include "testlib/header_list.h"

namespace skelmar::testlib {

namespace {

struct Reason {
  int status;
  const char* phrase;
};
constexpr Reason kReasons[] = {
    {100, "Continue"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {204, "No Content"},
    {206, "Partial Content"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {413, "Content Too Large"},
    {415, "Unsupported Media Type"},
    {422, "Unprocessable Content"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
};

// The reason phrase for `status`; empty (which HTTP allows) for codes not listed.
const char* reasonPhrase(int status) {
  for (const Reason& reason : kReasons)
    if (reason.status == status) return reason.phrase;
  return "";
}

// For 1xx, 204 and 304 HTTP ends the message at the empty line after the headers; body bytes sent
// there would be taken for the start of the next response.
bool statusHasBody(int status) {
  return status >= 200 && status != 204 && status != 304;
}

// `bodySize` is the size after compression and before any cut. Headers the reply names itself
// suppress the added ones, so a test can send a wrong length or its own framing on purpose.
std::string head(const Reply& reply, std::size_t bodySize) {
  std::string out =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.headers)
    out += name + ": " + value + "\r\n";
  if (statusHasBody(reply.status) && reply.endless.empty() &&
      countHeader(reply.headers, "Content-Length") == 0 &&
      countHeader(reply.headers, "Transfer-Encoding") == 0)
    out += "Content-Length: " + std::to_string(bodySize) + "\r\n";
  if (reply.gzip && countHeader(reply.headers, "Content-Encoding") == 0)
    out += "Content-Encoding: gzip\r\n";
  return out + "\r\n";
}

}  // namespace

bool writeReply(ServerConnection& connection, const Reply& reply, std::string_view method,
                const StopSignal& stop) {
  if (reply.delayBeforeHeaders.count() > 0 && !stop.sleepFor(reply.delayBeforeHeaders))
    return false;
  bool sendsBody = method != "HEAD" && statusHasBody(reply.status);
  if (!reply.endless.empty()) {
    // The size 0 is not used: head() adds no Content-Length to an endless reply.
    if (!connection.send(head(reply, 0))) return false;
    if (!sendsBody) return true;
    EndlessGzip gzip = reply.gzip ? endlessGzip(reply.endless) : EndlessGzip{};
    std::string_view next = reply.gzip ? gzip.head : reply.endless;
    for (;;) {
      if (reply.pauseBetweenChunks.count() > 0 && !stop.sleepFor(reply.pauseBetweenChunks))
        return false;
      if (stop.raised() || !connection.send(next)) return false;
      // With gzip the stream's head goes out once and then the same piece repeats; without it the
      // plain bytes repeat from the start. The loop is left only by a stop or a failed send.
      next = reply.gzip ? gzip.piece : reply.endless;
    }
  }

  // Compressed even for HEAD, since the announced length has to match the one a GET would get.
  const std::string body = reply.gzip ? gzipCompress(reply.body) : reply.body;
  if (!connection.send(head(reply, body.size()))) return false;

  std::string_view rest = sendsBody ? std::string_view(body) : std::string_view();
  // With a body of 10 bytes and cutAfter 4, the head announces 10 and only 4 are sent. A cut
  // beyond the end sends the whole body.
  if (reply.cutAfter) rest = rest.substr(0, std::min(*reply.cutAfter, rest.size()));
  const std::size_t piece = reply.chunkSize > 0 ? reply.chunkSize : rest.size();
  while (!rest.empty()) {
    if (reply.pauseBetweenChunks.count() > 0 && !stop.sleepFor(reply.pauseBetweenChunks))
      return false;
    if (!connection.send(rest.substr(0, piece))) return false;
    // The last piece may be shorter than `piece`, and remove_prefix must not go past the end: 10
    // bytes with chunkSize 4 go out as 4, 4 and 2.
    rest.remove_prefix(std::min(piece, rest.size()));
  }

  // The client still expects the announced bytes, so the connection cannot be reused. This holds
  // even when the cut was no shorter than the body.
  if (reply.cutAfter && sendsBody) return false;
  for (const auto& [name, value] : reply.headers)
    if (equalsIgnoringCase(name, "Connection") && equalsIgnoringCase(value, "close")) return false;
  return true;
}

}  // namespace skelmar::testlib
