/*
 * Builds the program's command tree with recording handlers and runs command lines against it.
 * buildRecordedTree swaps the handlers, runCommandLine hands the arguments to execute(), and a
 * handler that runs appends one Call to the recorder it captured. Calls add up over successive
 * runs, and the recorder has to outlive the tree.
 */
#include "testlib/recorded_tree.h"

#include <utility>

#include "commandline/automatic_commands.h"
#include "commandline/execute.h"
#include "commands/command_tree.h"
#include "platform/output.h"

namespace skelmar::testlib {

using namespace commandline;
namespace {

// Goes down the whole tree. A command that has no handler stays without one, so the swap does not
// make it runnable.
void replaceHandlers(Command& command, Recorder& recorder) {
  if (command.handler) command.handler = recorder.handler();
  for (const std::unique_ptr<Command>& child : command.children())
    replaceHandlers(*child, recorder);
}

}  // namespace

Handler Recorder::handler() {
  // The lambda keeps a pointer to this recorder, so the recorder must not move while the tree is
  // in use. `status` is read when the handler runs, so a test can change it between runs.
  return [this](Invocation& invocation) {
    Call call{invocation.command.path(), invocation.args, {}, {}};
    for (const Flag& flag : invocation.command.flags()) {
      const FlagValue& value = invocation.flags[flag];
      switch (flag.type) {
        case FlagType::String:
          call.flags[flag.name] = value.text;
          break;
        case FlagType::Int:
          call.flags[flag.name] = std::to_string(value.number);
          break;
        case FlagType::Switch:
          call.flags[flag.name] = value.on ? "true" : "false";
          break;
      }
      if (value.changed) call.changed.push_back(flag.name);
    }
    calls.push_back(std::move(call));
    return status;
  };
}

std::unique_ptr<Command> buildRecordedTree(Recorder& recorder,
                                           const std::function<void(Command&)>& extend) {
  std::unique_ptr<Command> root = commands::buildProgramCommands();
  if (extend) extend(*root);
  replaceHandlers(*root, recorder);  // the program's handlers only, not the framework's
  attachAutomaticCommands(*root);
  return root;
}

CommandLineResult runCommandLine(const Command& root, std::vector<std::string> args) {
  platform::StringOutput out;
  platform::StringOutput err;
  CommandLineResult result;
  result.status = execute(root, std::move(args), out, err);
  result.out = out.text();
  result.err = err.text();
  return result;
}

// `recorder` counts only when the tree is built here; with an existing tree the calls still go to
// the recorder it was built with.
CommandLineResult runRecordedTree(std::unique_ptr<Command>& root, Recorder& recorder,
                                  std::vector<std::string> args) {
  if (!root) root = buildRecordedTree(recorder);
  return runCommandLine(*root, std::move(args));
}

}  // namespace skelmar::testlib
