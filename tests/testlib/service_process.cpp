/*
 * Starts the service binary as a child process with its output and errors on pipes, and reads its
 * start-up lines. The constructor spawns it, awaitStart() parses the address and key it prints,
 * and wait() collects the remaining output and the exit code. `pid_` is positive only while there
 * is a child to signal or reap, and the other methods depend on that.
 */
#include "testlib/service_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

extern char** environ;

namespace skelmar::testlib {
namespace {

using namespace std::chrono_literals;
using platform::FileDescriptor;

// Reads what arrives within 10 s; false at the end of the stream or on a time-out.
bool readSome(FileDescriptor& fd, std::string& sink) {
  pollfd p{fd.get(), POLLIN, 0};
  // A poll interrupted by a signal also ends up here and counts as nothing read.
  if (!fd.valid() || ::poll(&p, 1, 10000) <= 0) return false;
  char buf[4096];
  ssize_t n = ::read(fd.get(), buf, sizeof buf);
  if (n <= 0) return false;
  sink.append(buf, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

ServiceProcess::ServiceProcess(const std::vector<std::string>& args) {
  int out[2], err[2];
  // O_CLOEXEC keeps the pipe ends themselves out of the child; the copies that dup2 makes as
  // descriptors 1 and 2 do not inherit the flag.
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  out_.reset(out[0]);
  FileDescriptor outWrite(out[1]);
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  err_.reset(err[0]);
  FileDescriptor errWrite(err[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
  std::vector<std::string> argv{SKELMAR_SERVICE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // The pointers refer to the strings in `argv`, so they are taken only after it has reached its
  // final size, and it must stay unchanged until the spawn.
  std::vector<char*> raw;
  for (std::string& a : argv)
    raw.push_back(a.data());
  raw.push_back(nullptr);
  // posix_spawn returns its error and may leave the pid unspecified, so -1 marks that there is no
  // child.
  if (posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_GT(pid_, 0) << "cannot start " << SKELMAR_SERVICE_BINARY;
}

ServiceProcess::~ServiceProcess() {
  // The check matters beyond saving a call: kill with -1 would signal every process the user may
  // signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

// Returns all output so far, which can be more than `lines` lines, or fewer when the stream ends
// or time runs out.
std::string ServiceProcess::readLines(int lines) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::count(out_text_.begin(), out_text_.end(), '\n') < lines &&
         std::chrono::steady_clock::now() < deadline) {
    if (!readSome(out_, out_text_)) break;
  }
  return out_text_;
}

void ServiceProcess::signal(int number) {
  if (pid_ > 0) ::kill(pid_, number);
}

std::optional<int> ServiceProcess::wait() {
  // Each stream is read until it ends or stays silent for 10 s, before the exit status is asked
  // for.
  while (readSome(out_, out_text_)) {
  }
  while (readSome(err_, err_text_)) {
  }
  auto deadline = std::chrono::steady_clock::now() + 10s;
  int status = 0;
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // The child is reaped and the kernel may reuse its pid, so neither signal() nor the
      // destructor may touch it again.
      pid_ = -1;
      // Death by a signal gives nullopt, the same as a time-out. After a time-out `pid_` is kept,
      // and the destructor kills the child.
      if (!WIFEXITED(status)) return std::nullopt;
      return WEXITSTATUS(status);
    }
    std::this_thread::sleep_for(5ms);
  }
  return std::nullopt;
}

std::optional<ServiceAddress> awaitStart(ServiceProcess& process) {
  // Expected: "listening on http://127.0.0.1:PORT\napi key: KEY\n".
  const std::string printed = process.readLines(2);
  const std::string_view prefix = "listening on http://127.0.0.1:";
  const std::size_t urlStart = std::string_view("listening on ").size();
  const std::size_t urlEnd = printed.find('\n');
  const std::string_view keyLine = "api key: ";
  ServiceAddress address;
  // The prefix test comes first, so back() is not reached with empty output. For port 8080 the
  // prefix is 30 characters and urlEnd is 34, which leaves "8080" as the port, and the key starts
  // at 34 + 1 + 9 = 44.
  if (printed.rfind(prefix, 0) == 0 && urlEnd != std::string::npos &&
      printed.compare(urlEnd + 1, keyLine.size(), keyLine) == 0 && printed.back() == '\n') {
    const std::string port = printed.substr(prefix.size(), urlEnd - prefix.size());
    address.baseUrl = printed.substr(urlStart, urlEnd - urlStart);
    address.key = printed.substr(urlEnd + 1 + keyLine.size());
    address.key.pop_back();
    // Five digits at most keep stoi from overflowing. A further printed line would leave a line
    // break inside the key, and the output is then refused.
    if (!port.empty() && port.size() <= 5 &&
        port.find_first_not_of("0123456789") == std::string::npos && !address.key.empty() &&
        address.key.find_first_of(" \t\n") == std::string::npos) {
      address.port = std::stoi(port);
      return address;
    }
  }
  ADD_FAILURE() << "the service printed: " << printed;
  return std::nullopt;
}

}  // namespace skelmar::testlib
