// skelmar-service: serves a local account to the skelmar client until SIGINT or SIGTERM.
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

#include "service/listen_address.h"
#include "service/options.h"
#include "service/service.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "skelmar-service: %s\n", message.c_str());
  return 1;
}

// Each connection holds a descriptor: allow as many as the system lets this process have.
void raiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Printed in place of the key when the data file has keys already: only their digests are kept.
constexpr const char* kKeyNotShown =
    "(the one printed when the data file was created; pass --api-key KEY to add one)";

}  // namespace

int main(int argc, char** argv) {
  using namespace skelmar::service;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  skelmar::Result<CommandLine> line = parseCommandLine(args);
  if (!line) {
    fail(line.error().message());
    std::fprintf(stderr, "Run 'skelmar-service --help' for usage.\n");
    return 1;
  }
  if (line->help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (line->version) {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }

  // The signals are taken by sigtimedwait below, on this thread only: the server's threads, which
  // inherit this mask, never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  raiseDescriptorLimit();

  line->options.notice = [](const std::string& text) {
    std::fprintf(stderr, "skelmar-service: %s\n", text.c_str());
  };
  skelmar::Result<std::unique_ptr<Service>> service = Service::start(line->options);
  if (!service) return fail(service.error().message());
  if (!isLoopbackHost(line->options.host)) {
    std::fputs(wideListenWarning(line->options.host).c_str(), stderr);
  }
  const std::string& key = (*service)->apiKey();
  std::printf("listening on %s\napi key: %s\n", (*service)->baseUrl().c_str(),
              key.empty() ? kKeyNotShown : key.c_str());
  std::fflush(stdout);

  const timespec pollInterval{0, 200'000'000};
  while ((*service)->running()) {
    int got = sigtimedwait(&stopSignals, nullptr, &pollInterval);
    if (got == SIGINT || got == SIGTERM) break;
  }
  bool stoppedBySignal = (*service)->running();
  (*service)->stop();
  if (!stoppedBySignal) return fail("the server stopped unexpectedly");
  return 0;
}
