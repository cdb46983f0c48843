#include "commandline/execute.h"

#include <algorithm>
#include <utility>

#include "commandline/automatic_commands.h"
#include "commandline/flag_parser.h"
#include "commandline/help_text.h"
#include "commandline/selection.h"
#include "support/quote.h"

namespace skelmar::commandline {
namespace {

// An error line, the command's usage block and an empty line, on standard error.
int failWithUsage(const Command& command, const Error& error, platform::Output& err) {
  err.write("Error: " + error.message() + "\n");
  err.write(usageText(command) + "\n");
  return 1;
}

std::string missingRequiredFlags(const Command& command) {
  std::vector<std::string> missing;
  for (const Flag& flag : command.flags()) {
    if (flag.required && !flag.changed) missing.push_back(flag.name);
  }
  std::sort(missing.begin(), missing.end());
  std::string joined;
  for (const std::string& name : missing)
    joined += (joined.empty() ? "" : "\", \"") + name;
  return joined;
}

int process(Command& command, const std::vector<std::string>& words, platform::Output& out,
            platform::Output& err) {
  if (command.rawWords && command.handler) {
    Invocation invocation{command, words, out, err, std::nullopt};
    return command.handler(invocation) == 0 ? 0 : 1;
  }
  attachAutomaticSwitches(command);
  Result<std::vector<std::string>> positional = parseFlags(command, words);
  if (!positional) return failWithUsage(command, positional.error(), err);

  if (command.getSwitch("help")) {
    out.write(helpText(command));
    return 0;
  }
  if (!command.version.empty() && command.getSwitch("version")) {
    out.write(versionLine(command));
    return 0;
  }
  if (!command.handler) {
    out.write(helpText(command));
    return 0;
  }
  if (command.noArgs && !positional->empty()) {
    return failWithUsage(command,
                         Error("unknown command " + quoteText(positional->front()) + " for " +
                               quoteText(command.path())),
                         err);
  }
  if (command.exactArgs && positional->size() != *command.exactArgs) {
    return failWithUsage(command,
                         Error("accepts " + std::to_string(*command.exactArgs) +
                               " arg(s), received " + std::to_string(positional->size())),
                         err);
  }
  if (std::string missing = missingRequiredFlags(command); !missing.empty()) {
    return failWithUsage(command, Error("required flag(s) \"" + missing + "\" not set"), err);
  }
  Invocation invocation{command, std::move(positional).value(), out, err, std::nullopt};
  const int status = command.handler(invocation);
  if (invocation.error) return failWithUsage(command, *invocation.error, err);
  return status == 0 ? 0 : 1;
}

}  // namespace

int execute(Command& root, std::vector<std::string> args, platform::Output& out,
            platform::Output& err) {
  attachAutomaticCommands(root, args);
  Selection selection = selectCommand(root, std::move(args));
  if (selection.error) {
    err.write("Error: " + selection.error->message() + "\n");
    err.write("Run '" + selection.command->path() + " --help' for usage.\n");
    return 1;
  }
  return process(*selection.command, selection.words, out, err);
}

}  // namespace skelmar::commandline
