#include "testlib/child_process.h"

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
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/file_descriptor.h"

namespace skelmar::testlib {
namespace {

using platform::FileDescriptor;

bool makePipe(FileDescriptor& read, FileDescriptor& write) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read.reset(fds[0]);
  write.reset(fds[1]);
  return true;
}

// A pseudo-terminal in raw mode: the program writes to `write`, the test reads `read`.
bool makeTerminal(FileDescriptor& read, FileDescriptor& write) {
  int fds[2];
  termios raw{};
  ::cfmakeraw(&raw);
  if (::openpty(&fds[0], &fds[1], nullptr, &raw, nullptr) != 0) return false;
  read.reset(fds[0]);
  write.reset(fds[1]);
  ::fcntl(read.get(), F_SETFD, FD_CLOEXEC);
  ::fcntl(write.get(), F_SETFD, FD_CLOEXEC);
  return true;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings)
    p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// Reads both descriptors until each reaches its end (or, for a terminal, fails once the
// program's side is closed) or the time is up; gives whether both ended.
bool drain(int outFd, int errFd, ChildResult& result, std::chrono::steady_clock::time_point until) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = outFd >= 0 ? 2 : 1;
  while (open > 0 && std::chrono::steady_clock::now() < until) {
    if (::poll(fds, 2, 100) < 0 && errno != EINTR) return false;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[65536];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return open == 0;
}

}  // namespace

ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const ChildOptions& options) {
  ChildResult result;
  FileDescriptor outRead, outWrite, errRead, errWrite;
  const bool streams =
      (options.stdoutIsTerminal ? makeTerminal(outRead, outWrite) : makePipe(outRead, outWrite)) &&
      makePipe(errRead, errWrite);
  if (!streams) {
    ADD_FAILURE() << "cannot make the streams for " << argv[0];
    return result;
  }
  // A closed stdout is closed before the child starts: closed after, the child could write its
  // first bytes into the pipe while it still had a reader.
  if (options.stdoutClosed) outRead.reset();
  std::vector<std::string> args = argv, vars = env;
  if (options.addressSpaceLimit != 0) {
    // The shell sets the limit on itself and becomes the program, so that the limit holds from
    // the program's first instruction and the test process keeps its own.
    args.insert(args.begin(), {"/bin/sh", "-c",
                               "ulimit -v " + std::to_string(options.addressSpaceLimit / 1024) +
                                   " && exec \"$0\" \"$@\""});
  }
  std::vector<char*> argp = pointers(args), envp = pointers(vars);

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
  const int rc = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  if (options.fileSizeLimit != 0) ::setrlimit(RLIMIT_FSIZE, &previous);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  outWrite.reset();
  errWrite.reset();
  if (options.whileRunning) options.whileRunning(pid);

  const bool finished =
      drain(outRead.get(), errRead.get(), result, std::chrono::steady_clock::now() + options.limit);
  if (!finished) {
    ::kill(pid, SIGKILL);
    ADD_FAILURE() << argv[0] << " did not finish within " << options.limit.count() << " s";
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  result.status = finished && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

std::filesystem::path findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace skelmar::testlib
