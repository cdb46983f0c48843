/*
 * Parses one HTTP/1.x request at a time from a ServerConnection. readRequest takes the request
 * line, then headers up to the empty line, answers an expected 100-continue, and only then reads
 * the body, chunked or by length. A stream that stops early gives Ended and text that breaks the
 * format gives Malformed. Bytes after the request stay buffered in the connection for the next
 * call.
 */
#include "testlib/request_reader.h"

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace skelmar::testlib {

namespace {

// A request head larger than this is refused rather than held in memory.
constexpr std::size_t kHeadLimit = 1 << 20;

// The whole text must be digits of `base`, apart from blanks at the end: "1A " in base 16 gives
// 26. Empty text, a sign, a "0x" prefix or a value too large for size_t gives nullopt.
std::optional<std::size_t> parseSize(std::string_view text, int base) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  std::size_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "METHOD SP request-target SP HTTP-version", each part non-empty.
bool parseRequestLine(std::string_view line, ReceivedRequest& request) {
  // Splitting at the first and last blank leaves any extra blank inside the target, where the
  // check below finds it: "GET  / HTTP/1.1" yields the target " /" and is refused.
  std::size_t first = line.find(' ');
  std::size_t last = line.rfind(' ');
  if (first == std::string_view::npos || first == last) return false;
  std::string_view method = line.substr(0, first);
  std::string_view target = line.substr(first + 1, last - first - 1);
  std::string_view version = line.substr(last + 1);
  if (method.empty() || target.empty() || target.find(' ') != std::string_view::npos ||
      (version != "HTTP/1.1" && version != "HTTP/1.0"))
    return false;
  request.method = method;
  request.target = target;
  request.version = version;
  return true;
}

// Looks at the end of the value because chunked has to be the last coding applied, as in "gzip,
// chunked".
bool isChunked(const HeaderList& headers) {
  for (const auto& [name, value] : headers) {
    if (!equalsIgnoringCase(name, "Transfer-Encoding")) continue;
    std::string_view v = value;
    if (v.size() >= 7 && equalsIgnoringCase(v.substr(v.size() - 7), "chunked")) return true;
  }
  return false;
}

ReadOutcome readChunkedBody(ServerConnection& connection, std::string& body) {
  std::string line;
  for (;;) {
    if (!connection.readLine(line)) return ReadOutcome::Ended;
    // Drops a chunk extension before parsing, so "5;x=1" means 5 bytes. Without a ';' find gives
    // npos and substr keeps the whole line.
    std::optional<std::size_t> size =
        parseSize(std::string_view(line).substr(0, line.find(';')), 16);
    if (!size) return ReadOutcome::Malformed;
    if (*size == 0) break;
    if (!connection.readExact(*size, body) || !connection.readLine(line)) return ReadOutcome::Ended;
    // The data of a chunk is followed by its own line end. Anything else there means that the size
    // did not match the data.
    if (!line.empty()) return ReadOutcome::Malformed;
  }
  do {  // trailer fields up to the empty line
    if (!connection.readLine(line)) return ReadOutcome::Ended;
  } while (!line.empty());
  return ReadOutcome::Complete;
}

}  // namespace

ReadOutcome readRequest(ServerConnection& connection, ReceivedRequest& request) {
  // Clears what an earlier request on a kept-open connection left behind; the body readers append
  // to `body`.
  request = ReceivedRequest{};
  std::string line;
  if (!connection.readLine(line)) return ReadOutcome::Ended;
  if (!parseRequestLine(line, request)) return ReadOutcome::Malformed;
  std::size_t headSize = line.size();
  for (;;) {
    if (!connection.readLine(line)) return ReadOutcome::Ended;
    if (line.empty()) break;
    headSize += line.size();
    // The size counts the lines without their line ends. A single line beyond readLine's own limit
    // fails there first and gives Ended.
    if (headSize > kHeadLimit || line.find(':') == std::string::npos) return ReadOutcome::Malformed;
    request.headers.push_back(parseHeaderLines(line).front());
  }

  std::optional<std::string> expect = request.header("Expect");
  // Must come before the body is read: the client may be holding the body back until it gets this
  // answer.
  if (expect && equalsIgnoringCase(*expect, "100-continue") &&
      !connection.send("HTTP/1.1 100 Continue\r\n\r\n"))
    return ReadOutcome::Ended;

  // Chunked framing takes precedence over a Content-Length. With neither header the body is empty
  // and the request is already complete.
  if (isChunked(request.headers)) return readChunkedBody(connection, request.body);
  if (std::optional<std::string> length = request.header("Content-Length")) {
    std::optional<std::size_t> size = parseSize(*length, 10);
    if (!size) return ReadOutcome::Malformed;
    if (!connection.readExact(*size, request.body)) return ReadOutcome::Ended;
  }
  return ReadOutcome::Complete;
}

}  // namespace skelmar::testlib
