// A loopback server for benchmarks: answers every GET with the contents of a file, prints the
// port it listens on, and runs until it is killed. `bench-reply-server FILE`.
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench-reply-server FILE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const std::string body = content.str();

  httplib::Server server;
  server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    // httplib would gzip a JSON reply for a client that asks for it (skelmar does, curl without
    // --compressed does not); as an opaque type both clients get the same uncompressed bytes.
    res.set_content(body, "application/octet-stream");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  if (port < 0) return 1;
  std::printf("%d\n", port);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
