/*
 * Carries bytes over one non-blocking socket, plain or through OpenSSL, and gives up as soon as
 * the server's stop signal is raised. Reads go through fill() into a buffer, from which readLine
 * and readExact take what they need; send() writes directly. A call that would block goes to
 * waitFor(), which polls the socket together with the stop signal. For TLS, handshake() comes
 * before the first read or write.
 */
#include "testlib/server_connection.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace skelmar::testlib {

namespace {

constexpr std::size_t kReadSize = 4096;
// At close, at most this much unread input is read away, so the kernel sends FIN and not RST.
constexpr std::size_t kDrainLimit = 1 << 16;

}  // namespace

ServerConnection::ServerConnection(platform::FileDescriptor socket, SslPtr ssl,
                                   const StopSignal& stop)
    : socket_(std::move(socket)), ssl_(std::move(ssl)), stop_(stop) {
  // Non-blocking mode is what lets waits happen in waitFor(); a blocking recv or send would not
  // notice the stop signal.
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

bool ServerConnection::waitFor(short events) const {
  // There is no time-out: only the socket or the stop signal ends the wait. The signal is checked
  // first, so it wins when both are ready. Errors and hang-ups also count as ready, and the next
  // socket call reports them.
  std::array<pollfd, 2> fds{{{socket_.get(), events, 0}, {stop_.fd(), POLLIN, 0}}};
  for (;;) {
    int n = ::poll(fds.data(), fds.size(), -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return true;
  }
}

// Either direction can be wanted whatever the call was, since a TLS read may have to write and a
// write may have to read.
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
      // OpenSSL's error queue belongs to the thread; an entry left here could make a later
      // SSL_get_error misjudge another call.
      ERR_clear_error();
      return false;
    }
  }
}

bool ServerConnection::waitForRequest() {
  // Bytes already taken from the socket, into the buffer or inside OpenSSL, would not wake poll,
  // so a second request that arrived with the first would wait in vain.
  if (bufferPos_ < buffer_.size() || (ssl_ && SSL_pending(ssl_.get()) > 0)) return true;
  return waitFor(POLLIN);
}

long ServerConnection::fill() {
  if (closed_ || stop_.raised()) return -1;
  // Starts over once everything is consumed, so the buffer does not grow with the traffic of a
  // long connection.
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
        return static_cast<long>(got);
      }
      // The peer's close_notify is an orderly end. It is checked before retryTls, which would
      // report it as a failure.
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

bool ServerConnection::buffered() {
  return bufferPos_ < buffer_.size() || fill() > 0;
}

// On failure `out` keeps the bytes that did arrive.
bool ServerConnection::readExact(std::size_t n, std::string& out) {
  while (n > 0) {
    if (!buffered()) return false;
    std::size_t take = std::min(n, buffer_.size() - bufferPos_);
    out.append(buffer_, bufferPos_, take);
    bufferPos_ += take;
    n -= take;
  }
  return true;
}

bool ServerConnection::readLine(std::string& out, std::size_t limit) {
  out.clear();
  for (;;) {
    if (!buffered()) return false;
    // A line may span several reads: without an LF the whole buffer is taken and the loop reads
    // on. Bytes after the LF stay for the next call.
    std::size_t end = buffer_.find('\n', bufferPos_);
    std::size_t take = (end == std::string::npos ? buffer_.size() : end) - bufferPos_;
    out.append(buffer_, bufferPos_, take);
    bufferPos_ += take;
    // Checked before the CR is removed, so a CR counts towards the limit.
    if (out.size() > limit) return false;
    if (end != std::string::npos) {
      ++bufferPos_;
      break;
    }
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

bool ServerConnection::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (closed_ || stop_.raised()) return false;
    if (ssl_) {
      size_t written = 0;
      // After a wait the call is repeated with the same bytes, as OpenSSL requires for a write it
      // could not finish.
      int r = SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &written);
      if (r == 1) {
        bytes.remove_prefix(written);
      } else if (!retryTls(r)) {
        ERR_clear_error();
        return false;
      }
    } else {
      // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
      // end the process.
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

void ServerConnection::close() {
  // Makes a second call harmless, such as the destructor's after an explicit close().
  if (closed_) return;
  closed_ = true;
  if (ssl_) {
    SSL_shutdown(ssl_.get());  // sends close_notify; the client's answer is not awaited
    ERR_clear_error();
  }
  ::shutdown(socket_.get(), SHUT_WR);
  std::array<char, kReadSize> chunk;
  for (std::size_t drained = 0; drained < kDrainLimit;) {
    // Takes only what has already arrived, so closing does not wait for the client.
    ssize_t n = ::recv(socket_.get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (n <= 0) break;
    drained += static_cast<std::size_t>(n);
  }
  socket_.reset();
}

}  // namespace skelmar::testlib
