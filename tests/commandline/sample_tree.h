#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commandline/command.h"

namespace skelmar::commandline::testing {

// What one handler call saw.
struct Call {
  std::string path;  // command path of the command whose handler ran
  std::vector<std::string> args;
  std::map<std::string, std::string> flags;  // every flag's value as text, by long name
  std::vector<std::string> changed;          // long names of the flags given on the command line
};

// Records the handler calls; every handler returns `status`.
struct Recorder {
  std::vector<Call> calls;
  int status = 0;
  Handler handler();
};

// A tree shaped like the program's: the root "skelmar" with its version and seven-line long
// text, the five resource groups (applications with alias apps, apikeys with alias keys), leaves
// with exact-count rules, the flags of messages list and both send commands, the runnable group
// config with its child set, and the root-level send. Every handler is `recorder`'s.
std::unique_ptr<Command> buildSampleTree(Recorder& recorder);

// The result of one execute() call.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `root` once: a tree serves one run, as in the program.
RunResult runCommandLine(Command& root, std::vector<std::string> args);
// Runs a fresh sample tree, left in `root` for a look at it afterwards.
RunResult runSampleTree(std::unique_ptr<Command>& root, Recorder& recorder,
                        std::vector<std::string> args);

}  // namespace skelmar::commandline::testing
