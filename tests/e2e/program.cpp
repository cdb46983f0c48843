#include "e2e/program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <gtest/gtest.h>

#include "platform/file_descriptor.h"

namespace skelmar::testing {
namespace {

constexpr auto kLimit = std::chrono::seconds(30);

// Reads both descriptors until each reaches its end (or, for a terminal, fails once the
// program's side is closed).
void drain(int outFd, int errFd, RunResult& result, std::chrono::steady_clock::time_point until) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = outFd >= 0 ? 2 : 1;
  while (open > 0 && std::chrono::steady_clock::now() < until) {
    if (::poll(fds, 2, 100) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[65536];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

RunResult runSkelmar(const std::vector<std::string>& args, const std::string& home,
                     const RunOptions& options) {
  RunResult result;
  int outPipe[2], errPipe[2];
  platform::FileDescriptor outRead, outWrite, errRead, errWrite;
  if (options.stdoutIsTerminal) {
    termios raw{};
    ::cfmakeraw(&raw);
    if (::openpty(&outPipe[0], &outPipe[1], nullptr, &raw, nullptr) != 0) {
      ADD_FAILURE() << "openpty failed";
      return result;
    }
  } else if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  outRead.reset(outPipe[0]);
  outWrite.reset(outPipe[1]);
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return result;
  }
  errRead.reset(errPipe[0]);
  errWrite.reset(errPipe[1]);
  ::fcntl(outRead.get(), F_SETFD, FD_CLOEXEC);
  ::fcntl(outWrite.get(), F_SETFD, FD_CLOEXEC);

  std::vector<std::string> argStrings{SKELMAR_BINARY};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings{"PATH=/usr/local/bin:/usr/bin:/bin"};
  if (!options.homeUnset) envStrings.push_back("HOME=" + home);
  for (const auto& [name, value] : options.env)
    envStrings.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (std::string& s : argStrings)
    argv.push_back(s.data());
  for (std::string& s : envStrings)
    envp.push_back(s.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
  if (!options.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
  pid_t pid = -1;
  // The child inherits the limit, and the ignored SIGXFSZ, so that an oversized write fails with
  // an error instead of ending the program.
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  if (options.fileSizeLimit != 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limited{options.fileSizeLimit, previous.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  if (options.fileSizeLimit != 0) ::setrlimit(RLIMIT_FSIZE, &previous);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  outWrite.reset();
  errWrite.reset();
  if (options.stdoutClosed) outRead.reset();
  if (options.whileRunning) options.whileRunning(pid);

  const auto until = std::chrono::steady_clock::now() + kLimit;
  drain(outRead.get(), errRead.get(), result, until);
  if (std::chrono::steady_clock::now() >= until) {
    ::kill(pid, SIGKILL);
    ADD_FAILURE() << "skelmar did not finish within the time limit";
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

}  // namespace skelmar::testing
