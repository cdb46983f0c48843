/*
 * Exchanges raw bytes with a server on the loopback address and splits HTTP responses into parts.
 * The reading methods share pending_: readOnce() appends to it, readBytes() and readResponse() cut
 * their result off its front, and readUntilClosed() hands over all of it. Bytes left there go to
 * whichever read comes next. parseResponse() needs no connection; readResponse() uses it on the
 * head alone to learn the body's length.
 */
#include "testlib/raw_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace skelmar::testlib {

std::optional<RawClient> RawClient::connect(int port) {
  platform::FileDescriptor fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (!fd.valid() ||
      ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    ADD_FAILURE() << "cannot connect to 127.0.0.1:" << port << ": " << std::strerror(errno);
    return std::nullopt;
  }
  return RawClient(std::move(fd));
}

bool RawClient::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program. send() may take just part of the bytes, hence the loop.
    ssize_t n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool RawClient::waitReadable(std::chrono::milliseconds limit) const {
  if (!pending_.empty()) return true;
  pollfd p{fd_.get(), POLLIN, 0};
  return ::poll(&p, 1, static_cast<int>(limit.count())) > 0;
}

long RawClient::readOnce(std::chrono::milliseconds idle) {
  if (!waitReadable(idle)) return -1;
  std::array<char, 65536> buffer;
  ssize_t n = ::recv(fd_.get(), buffer.data(), buffer.size(), 0);
  if (n > 0) pending_.append(buffer.data(), static_cast<std::size_t>(n));
  return static_cast<long>(n);
}

std::string RawClient::Reads::joined() const {
  std::string all;
  for (const std::string& piece : pieces)
    all += piece;
  return all;
}

RawClient::Reads RawClient::readUntilClosed(std::chrono::milliseconds idle) {
  Reads reads;
  // Bytes left over from an earlier call come first, as one entry.
  if (!pending_.empty()) reads.pieces.push_back(std::move(pending_));
  // A moved-from string has no specified content, so it is cleared before readOnce() appends to
  // it.
  pending_.clear();
  for (;;) {
    long n = readOnce(idle);
    if (n <= 0) {
      // 0 is the end of the stream; -1, a time-out or an error, leaves closed false.
      reads.closed = n == 0;
      return reads;
    }
    reads.pieces.push_back(std::move(pending_));
    pending_.clear();
  }
}

std::string RawClient::readBytes(std::size_t count, std::chrono::milliseconds idle) {
  while (pending_.size() < count)
    if (readOnce(idle) <= 0) break;
  std::string bytes = pending_.substr(0, count);
  // The surplus stays for the next read: of 10 bytes held, readBytes(4) leaves 6.
  pending_.erase(0, bytes.size());
  return bytes;
}

std::optional<std::string> RawClient::readResponse(bool toHead, std::chrono::milliseconds idle) {
  std::size_t headEnd;
  while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos)
    if (readOnce(idle) <= 0) return std::nullopt;
  // Steps over the two line ends, so that the head includes its empty line.
  headEnd += 4;
  std::optional<ParsedResponse> parsed =
      parseResponse(std::string_view(pending_).substr(0, headEnd));
  if (!parsed) return std::nullopt;
  // Stays 0 for a reply to HEAD, a missing Content-Length or one that does not start with a
  // number; the response then ends with its head.
  std::size_t length = 0;
  if (std::optional<std::string> value = findHeader(parsed->headers, "Content-Length");
      value && !toHead)
    std::from_chars(value->data(), value->data() + value->size(), length);
  while (pending_.size() < headEnd + length)
    if (readOnce(idle) <= 0) return std::nullopt;
  std::string response = pending_.substr(0, headEnd + length);
  // Responses that arrived back to back thus come out one per call.
  pending_.erase(0, headEnd + length);
  return response;
}

std::optional<ParsedResponse> parseResponse(std::string_view raw) {
  std::size_t headEnd = raw.find("\r\n\r\n");
  std::size_t lineEnd = raw.find("\r\n");
  if (headEnd == std::string_view::npos || raw.substr(0, 9) != "HTTP/1.1 ") return std::nullopt;
  ParsedResponse parsed;
  // The prefix checked above is nine characters long, so the status starts at offset 9. Parsing
  // stops at the first non-digit: "404 Not Found" gives 404.
  std::from_chars(raw.data() + 9, raw.data() + lineEnd, parsed.status);
  // The block keeps the line end of its last field. Without fields lineEnd equals headEnd, and its
  // length is 0.
  parsed.headers = parseHeaderLines(raw.substr(lineEnd + 2, headEnd + 2 - (lineEnd + 2)));
  parsed.body = std::string(raw.substr(headEnd + 4));
  return parsed;
}

}  // namespace skelmar::testlib
