#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace skelmar::testlib {

struct ChildOptions {
  std::filesystem::path workingDirectory = {};  // empty: the test's own
  bool stdoutIsTerminal = false;                // standard output on a pseudo-terminal (raw mode)
  bool stdoutClosed = false;  // standard output a pipe whose reading end is already closed
  // The largest file the program may write, in bytes (0: no limit); a larger write fails with
  // "File too large".
  unsigned long fileSizeLimit = 0;
  // The most address space the program may map, in bytes (0: no limit); past it an allocation
  // fails. Not for programs built with AddressSanitizer, which maps far more up front.
  unsigned long addressSpaceLimit = 0;
  // Called once the program has started, with its process ID.
  std::function<void(pid_t)> whileRunning = nullptr;
  // A program still running after this long is killed (status -1, and a test failure).
  std::chrono::seconds limit{60};
};

struct ChildResult {
  int status = -1;  // exit status; -1 when the program did not exit normally or did not start
  std::string out, err;
};

// Runs the program (argv[0], a path) with exactly the environment `env` ("NAME=value"), standard
// input empty, and gives what it printed on each stream and its exit status.
ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const ChildOptions& options = {});

// The full path of the program found in the directories of PATH, or empty.
std::filesystem::path findProgram(const std::string& name);

}  // namespace skelmar::testlib
