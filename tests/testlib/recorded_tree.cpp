#include "testlib/recorded_tree.h"

#include <utility>

#include "commandline/execute.h"
#include "commands/command_tree.h"
#include "platform/output.h"

namespace skelmar::testlib {

using namespace commandline;
namespace {

void replaceHandlers(Command& command, Recorder& recorder) {
  if (command.handler) command.handler = recorder.handler();
  for (const std::unique_ptr<Command>& child : command.children())
    replaceHandlers(*child, recorder);
}

}  // namespace

Handler Recorder::handler() {
  return [this](Invocation& invocation) {
    Call call{invocation.command.path(), invocation.args, {}, {}};
    for (const Flag& flag : invocation.command.flags()) {
      switch (flag.type) {
        case FlagType::String:
          call.flags[flag.name] = invocation.command.getString(flag.name);
          break;
        case FlagType::Int:
          call.flags[flag.name] = std::to_string(invocation.command.getInt(flag.name));
          break;
        case FlagType::Switch:
          call.flags[flag.name] = invocation.command.getSwitch(flag.name) ? "true" : "false";
          break;
      }
      if (flag.changed) call.changed.push_back(flag.name);
    }
    calls.push_back(std::move(call));
    return status;
  };
}

std::unique_ptr<Command> buildRecordedTree(Recorder& recorder) {
  std::unique_ptr<Command> root = commands::buildCommandTree();
  replaceHandlers(*root, recorder);
  return root;
}

CommandLineResult runCommandLine(Command& root, std::vector<std::string> args) {
  platform::StringOutput out;
  platform::StringOutput err;
  CommandLineResult result;
  result.status = execute(root, std::move(args), out, err);
  result.out = out.text();
  result.err = err.text();
  return result;
}

CommandLineResult runRecordedTree(std::unique_ptr<Command>& root, Recorder& recorder,
                                  std::vector<std::string> args) {
  root = buildRecordedTree(recorder);
  return runCommandLine(*root, std::move(args));
}

}  // namespace skelmar::testlib
