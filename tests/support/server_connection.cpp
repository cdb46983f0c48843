/*
 * Serves one accepted socket, in plain text or over TLS, to httplib and to the test server's own
 * readers. fill() receives into buffer_, read() hands bytes out from there and records them in
 * consumed_, and readExact() and readLine() are built on read(). The socket is non-blocking; when
 * it isn't ready, waitFor() sleeps on it and on the stop signal together, so a stop also ends a
 * connection that is waiting. handshake() comes before the first request, and beginRequest()
 * starts a new record for each one.
 */
#include "server_connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace skelmar::testing {

namespace {

constexpr std::size_t kReadSize = 4096;
// At close, at most this much unread input is read away, so the kernel sends FIN and not RST.
constexpr std::size_t kDrainLimit = 1 << 16;

// The numeric flags avoid name lookups. On failure ip and port keep the values they had.
void describe(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> serv{};
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host.data(), host.size(),
                  serv.data(), serv.size(), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
    ip = host.data();
    port = std::atoi(serv.data());
  }
}

}  // namespace

ServerConnection::ServerConnection(platform::FileDescriptor socket, SslPtr ssl,
                                   const StopSignal& stop)
    : socket_(std::move(socket)), ssl_(std::move(ssl)), stop_(stop) {
  // Without O_NONBLOCK a receive or send could block in the kernel, where the stop signal is not
  // noticed.
  int fd = socket_.get();
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  int on = 1;
  // Slow bodies go out piece by piece, not held back to be merged.
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (ssl_) SSL_set_fd(ssl_.get(), fd);
}

ServerConnection::~ServerConnection() {
  close();
}

// Waits without a time limit. A stop wins even when the socket is ready too. An error or hang-up
// on the socket also returns true; the read or write that follows then reports it.
bool ServerConnection::waitFor(short events) const {
  std::array<pollfd, 2> fds{{{socket_.get(), events, 0}, {stop_.fd(), POLLIN, 0}}};
  for (;;) {
    int n = ::poll(fds.data(), fds.size(), -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

// Decides whether a TLS call that failed may be repeated. The direction comes from OpenSSL and not
// from the caller, since a TLS read may have to write first and the other way round.
bool ServerConnection::retryTls(int result) {
  switch (SSL_get_error(ssl_.get(), result)) {
    case SSL_ERROR_WANT_READ:
      return waitFor(POLLIN);
    case SSL_ERROR_WANT_WRITE:
      return waitFor(POLLOUT);
    default:
      return false;
  }
}

bool ServerConnection::handshake() {
  if (!ssl_) return true;
  for (;;) {
    int r = SSL_accept(ssl_.get());
    if (r == 1) return true;
    if (!retryTls(r)) {
      // OpenSSL's error queue belongs to the thread; an entry left there could mislead the next
      // SSL_get_error().
      ERR_clear_error();
      return false;
    }
  }
}

bool ServerConnection::waitForRequest() {
  // Bytes already in buffer_ or decrypted inside OpenSSL no longer show up in poll(), so waiting
  // for them could last forever.
  if (bufferPos_ < buffer_.size() || (ssl_ && SSL_pending(ssl_.get()) > 0)) return true;
  return waitFor(POLLIN);
}

void ServerConnection::beginRequest() {
  // buffer_ is left alone: it may already hold the start of the next request.
  consumed_.clear();
  dropping_ = false;
}

// Returns the number of bytes added, 0 when the peer has ended its side, and -1 on an error or a
// stop.
ssize_t ServerConnection::fill() {
  if (closed_ || stop_.raised()) return -1;
  if (bufferPos_ == buffer_.size()) {
    buffer_.clear();
    bufferPos_ = 0;
  }
  std::array<char, kReadSize> chunk;
  for (;;) {
    if (ssl_) {
      size_t got = 0;
      int r = SSL_read_ex(ssl_.get(), chunk.data(), chunk.size(), &got);
      if (r == 1) {
        buffer_.append(chunk.data(), got);
        return static_cast<ssize_t>(got);
      }
      // The peer's close_notify is reported as 0, just as recv() reports the end of a plain
      // connection.
      if (SSL_get_error(ssl_.get(), r) == SSL_ERROR_ZERO_RETURN) return 0;
      if (!retryTls(r)) {
        ERR_clear_error();
        return -1;
      }
    } else {
      ssize_t n = ::recv(socket_.get(), chunk.data(), chunk.size(), 0);
      if (n >= 0) {
        buffer_.append(chunk.data(), static_cast<std::size_t>(n));
        return n;
      }
      if (errno == EINTR) continue;
      if ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLIN)) return -1;
    }
  }
}

// Receives only when the buffer is used up, so it may return less than asked: with 10 bytes left
// and a size of 4096 it gives 10. Callers that need more have to loop.
ssize_t ServerConnection::read(char* ptr, size_t size) {
  if (bufferPos_ == buffer_.size()) {
    ssize_t n = fill();
    if (n <= 0) return n;
  }
  std::size_t n = std::min(size, buffer_.size() - bufferPos_);
  std::memcpy(ptr, buffer_.data() + bufferPos_, n);
  consumed_.append(ptr, n);
  bufferPos_ += n;
  return static_cast<ssize_t>(n);
}

// Appends to out and doesn't clear it. On failure the part that did arrive stays there.
bool ServerConnection::readExact(std::size_t n, std::string& out) {
  std::array<char, kReadSize> chunk;
  while (n > 0) {
    ssize_t got = read(chunk.data(), std::min(n, chunk.size()));
    if (got <= 0) return false;
    out.append(chunk.data(), static_cast<std::size_t>(got));
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ServerConnection::readLine(std::string& out) {
  out.clear();
  for (;;) {
    char c;
    // Reading single bytes through read() leaves what follows the line in buffer_ and costs no
    // system call for each byte.
    if (read(&c, 1) != 1) return false;
    if (c == '\n') break;
    out.push_back(c);
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

bool ServerConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (closed_ || stop_.raised()) return false;
    if (ssl_) {
      size_t written = 0;
      int r = SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &written);
      if (r == 1) {
        bytes.remove_prefix(written);
      } else if (!retryTls(r)) {
        ERR_clear_error();
        return false;
      }
    } else {
      // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end the
      // process.
      ssize_t n = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n >= 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else if (errno != EINTR &&
                 ((errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(POLLOUT))) {
        return false;
      }
    }
  }
  return true;
}

ssize_t ServerConnection::write(const char* ptr, size_t size) {
  // Claims the full length although nothing is sent, so httplib carries on as if its output had
  // gone out.
  if (dropping_) return static_cast<ssize_t>(size);
  return send(std::string_view(ptr, size)) ? static_cast<ssize_t>(size) : -1;
}

bool ServerConnection::is_readable() const {
  if (bufferPos_ < buffer_.size() || (ssl_ && SSL_pending(ssl_.get()) > 0)) return true;
  return waitFor(POLLIN);
}

bool ServerConnection::is_writable() const {
  return !closed_ && !stop_.raised();
}

void ServerConnection::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getpeername(socket_.get(), reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    describe(addr, len, ip, port);
}

void ServerConnection::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    describe(addr, len, ip, port);
}

// The order matters: close_notify has to go out before SHUT_WR ends sending, and the descriptor is
// released last. closed_ is set first, so a second call, such as the destructor's, does nothing.
void ServerConnection::close() {
  if (closed_) return;
  closed_ = true;
  if (ssl_) {
    SSL_shutdown(ssl_.get());  // sends close_notify; the client's answer is not awaited
    ERR_clear_error();
  }
  ::shutdown(socket_.get(), SHUT_WR);
  std::array<char, kReadSize> chunk;
  for (std::size_t drained = 0; drained < kDrainLimit;) {
    // MSG_DONTWAIT takes only what has already arrived, so closing never waits for the peer. Full
    // reads of 4096 bytes reach the limit of 65536 after 16 rounds.
    ssize_t n = ::recv(socket_.get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (n <= 0) break;
    drained += static_cast<std::size_t>(n);
  }
  socket_.reset();
}

}  // namespace skelmar::testing
