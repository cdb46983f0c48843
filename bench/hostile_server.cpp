// A loopback server with replies no client should take whole, for measuring what they cost:
// `bench-hostile-server MODE` prints its port and answers every request on it, until killed.
//   endless  200 with a body of zeros that never ends (no length, sent as fast as it goes)
//   bomb     200 with 10 MiB of gzip that inflates to 10 GiB of zeros
//   huge     200 announcing a Content-Length of 10^12, then sending a byte a second
//   wide     200 with a list of 200,001 messages: the first with a TID of 1 MiB, the others with
//            a TID of one character (3.4 MB in all); padded to the widest, the rows of a listing
//            would take 210 GB
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

namespace {

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A piece of raw deflate data standing for 1 MiB of zeros that can follow itself any number of
// times: a full flush ends it, so no piece refers back into the one before.
std::string deflatedMebibyte() {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string zeros(1 << 20, '\0'), out, piece;
  for (int round = 0; round < 2; ++round) {
    piece.clear();
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(zeros.size());
    do {
      char buffer[1 << 16];
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, Z_FULL_FLUSH);
      piece.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return piece;  // the second round's, made after a full flush like every later one
}

std::string wideList() {
  std::string list = "[{\"tid\":\"" + std::string(1 << 20, 'x') + "\"}";
  for (int i = 0; i < 200'000; ++i)
    list += ",{\"tid\":\"x\"}";
  return list + "]";
}

void serve(int fd, const std::string& mode, const std::string& piece) {
  // The request itself does not matter; read what arrives first.
  char request[8192];
  if (::recv(fd, request, sizeof request, 0) <= 0) return;
  if (mode == "wide") {
    static const std::string list = wideList();
    sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(list.size()) +
                    "\r\nConnection: close\r\n\r\n" + list);
  } else if (mode == "endless") {
    if (!sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
    const std::string zeros(1 << 16, '\0');
    while (sendAll(fd, zeros)) {
    }
  } else if (mode == "bomb") {
    const std::size_t pieces = 10 * 1024;  // 10 GiB inflated
    const std::size_t length = 10 + pieces * piece.size() + 2 + 8;
    if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                         std::to_string(length) + "\r\n\r\n"))
      return;
    static const char header[10] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};
    if (!sendAll(fd, std::string_view(header, sizeof header))) return;
    for (std::size_t i = 0; i < pieces; ++i)
      if (!sendAll(fd, piece)) return;
    // An empty final block and a trailer (its checksum is not worth computing here).
    sendAll(fd, std::string_view("\x03\x00\0\0\0\0\0\0\0\0", 10));
  } else {
    if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n")) return;
    while (sendAll(fd, "x"))
      std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 2 ? argv[1] : "";
  if (mode != "endless" && mode != "bomb" && mode != "huge" && mode != "wide") {
    std::fputs("usage: bench-hostile-server endless|bomb|huge|wide\n", stderr);
    return 2;
  }
  const std::string piece = deflatedMebibyte();
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 16) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return 1;
  std::printf("%d\n", ntohs(addr.sin_port));
  std::fflush(stdout);
  for (;;) {
    int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    std::thread([fd, &mode, &piece] {
      serve(fd, mode, piece);
      ::close(fd);
    }).detach();
  }
}
