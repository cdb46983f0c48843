/*
 * Builds a full request from three sources: method, target and version from httplib, header fields
 * from the raw bytes the connection has recorded, and the body read on from the same connection.
 * The framing is chosen from those header fields.
 */
#include "request_reader.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace skelmar::testing {

namespace {

// The whole text has to be a number: "1a " in base 16 gives 26, while empty text, a sign, other
// trailing characters or an overflow give nothing.
std::optional<std::size_t> parseSize(std::string_view text, int base) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  std::size_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool isChunked(const HeaderList& headers) {
  for (const auto& [name, value] : headers) {
    if (!equalsIgnoringCase(name, "Transfer-Encoding")) continue;
    // Only the end of the value is compared, so "gzip, chunked" counts as well.
    std::string_view v = value;
    if (v.size() >= 7 && equalsIgnoringCase(v.substr(v.size() - 7), "chunked")) return true;
  }
  return false;
}

bool readChunkedBody(ServerConnection& connection, std::string& body) {
  std::string line;
  for (;;) {
    if (!connection.readLine(line)) return false;
    // Anything from ";" on is a chunk extension and is ignored.
    std::optional<std::size_t> size =
        parseSize(std::string_view(line).substr(0, line.find(';')), 16);
    if (!size) return false;
    if (*size == 0) break;
    // The line read after the data has to be empty; otherwise the chunk was longer than its stated
    // size.
    if (!connection.readExact(*size, body) || !connection.readLine(line) || !line.empty())
      return false;
  }
  do {  // trailer fields up to the empty line
    if (!connection.readLine(line)) return false;
  } while (!line.empty());
  return true;
}

}  // namespace

std::optional<ReceivedRequest> readRequest(ServerConnection& connection,
                                           const httplib::Request& parsed) {
  ReceivedRequest request;
  request.method = parsed.method;
  request.target = parsed.target;
  request.version = parsed.version;
  std::string_view head = connection.consumed();
  std::size_t lineEnd = head.find('\n');
  if (lineEnd != std::string_view::npos)
    request.headers = parseHeaderLines(head.substr(lineEnd + 1));

  // Chunked framing wins over Content-Length. With neither, the body stays empty.
  if (isChunked(request.headers)) {
    if (!readChunkedBody(connection, request.body)) return std::nullopt;
  } else if (std::optional<std::string> length = request.header("Content-Length")) {
    std::optional<std::size_t> size = parseSize(*length, 10);
    if (!size || !connection.readExact(*size, request.body)) return std::nullopt;
  }
  return request;
}

}  // namespace skelmar::testing
