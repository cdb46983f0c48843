#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commandline/command.h"

namespace skelmar::testlib {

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
  commandline::Handler handler();
};

// The program's own command tree, every handler replaced by `recorder`'s: the framework's tests
// run on the tree the user meets, without a configuration or a client. `extend`, when given,
// adds to the program's commands before the framework attaches its own.
std::unique_ptr<commandline::Command> buildRecordedTree(
    Recorder& recorder, const std::function<void(commandline::Command&)>& extend = {});

// The result of one execute() call.
struct CommandLineResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `root` once; the tree is only read, so one serves any number of runs.
CommandLineResult runCommandLine(const commandline::Command& root, std::vector<std::string> args);
// Runs the recorded tree in `root`, built first when there is none.
CommandLineResult runRecordedTree(std::unique_ptr<commandline::Command>& root, Recorder& recorder,
                                  std::vector<std::string> args);

}  // namespace skelmar::testlib
