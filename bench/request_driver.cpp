// Makes one request through skelmar's request layer and prints the reply body (or the error),
// as the program's commands will: `skelmar-request BASE_URL PATH API_KEY`.
#include <cstdio>

#include "api/client.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: skelmar-request BASE_URL PATH API_KEY\n", stderr);
    return 2;
  }
  skelmar::config::Config config{argv[3], argv[1]};
  skelmar::platform::ProcessEnvironment env;
  skelmar::api::Client client = skelmar::api::NewClient(config, env);
  skelmar::Result<std::string> reply = client.doRequest("GET", argv[2]);
  if (!reply) {
    std::printf("Error: %s\n", reply.error().message().c_str());
    return 1;
  }
  std::fwrite(reply->data(), 1, reply->size(), stdout);
  return 0;
}
