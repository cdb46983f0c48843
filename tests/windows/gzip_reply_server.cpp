// A server on 127.0.0.1 for the run of the Windows program under wine (run_under_wine.sh): it
// answers GET /v1/auth/profile with a profile compressed with gzip, provided the request asks for
// gzip, and with a 400 error reply that says so otherwise. The profile carries a long member, so
// that the compressed reply arrives in several pieces and inflates to far more than it is.
// Prints its base URL on a line, then serves until it is killed.
#include <httplib.h>

#include <cstdio>
#include <string>

#include "testlib/gzip.h"

int main() {
  httplib::Server server;
  server.Get("/v1/auth/profile", [](const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value("Accept-Encoding").find("gzip") == std::string::npos) {
      response.status = 400;
      response.set_content(R"({"error":"the request does not accept gzip"})", "application/json");
      return;
    }
    const std::string profile = R"({"username":"gzip-user-ü","email":"gzip@example.com",)"
                                R"("email_verified":true,"subscription_status":"Compressed",)"
                                R"("notes":")" +
                                std::string(200000, 'z') + R"("})";
    response.set_header("Content-Encoding", "gzip");
    response.set_content(skelmar::testlib::gzipCompress(profile), "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::fputs("gzip_reply_server: cannot listen on 127.0.0.1\n", stderr);
    return 1;
  }
  std::printf("http://127.0.0.1:%d\n", port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
