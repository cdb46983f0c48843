#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace skelmar::testing {

struct RunOptions {
  // Variables besides HOME and PATH (the child gets nothing else of the test's environment).
  std::vector<std::pair<std::string, std::string>> env;
  bool homeUnset = false;         // run without HOME
  bool stdoutIsTerminal = false;  // standard output on a pseudo-terminal (raw mode)
  bool stdoutClosed = false;      // standard output a pipe whose reading end is already closed
  std::string workingDirectory;   // empty: the test's own
  // The largest file the program may write, in bytes (0: no limit); a larger write fails with
  // "File too large".
  unsigned long fileSizeLimit = 0;
  // Called once the program has started, with its process ID.
  std::function<void(pid_t)> whileRunning;
};

struct RunResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out, err;
};

// Runs the skelmar binary of this build with the arguments and a HOME of the caller's choice,
// standard input empty, and gives what it printed on each stream and its exit status.
RunResult runSkelmar(const std::vector<std::string>& args, const std::string& home,
                     const RunOptions& options = {});

}  // namespace skelmar::testing
