#pragma once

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
// run on the tree the user meets, without a configuration or a client.
std::unique_ptr<commandline::Command> buildRecordedTree(Recorder& recorder);

// The result of one execute() call.
struct CommandLineResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `root` once: a tree serves one run, as in the program.
CommandLineResult runCommandLine(commandline::Command& root, std::vector<std::string> args);
// Runs a fresh recorded tree, left in `root` for a look at it afterwards.
CommandLineResult runRecordedTree(std::unique_ptr<commandline::Command>& root, Recorder& recorder,
                                  std::vector<std::string> args);

}  // namespace skelmar::testlib
