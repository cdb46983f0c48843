#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testlib/child_process.h"

namespace skelmar::testlib {

// How the program runs: the streams, working directory and limits of any child process, and
// the environment besides PATH.
struct RunOptions : ChildOptions {
  // Variables besides HOME and PATH (the child gets nothing else of the test's environment).
  std::vector<std::pair<std::string, std::string>> env;
  bool homeUnset = false;  // run without HOME
};

using RunResult = ChildResult;

// Runs the skelmar binary of this build with the arguments and a HOME of the caller's choice,
// standard input empty, and gives what it printed on each stream and its exit status.
RunResult runSkelmar(const std::vector<std::string>& args, const std::string& home,
                     const RunOptions& options = {});

}  // namespace skelmar::testlib
