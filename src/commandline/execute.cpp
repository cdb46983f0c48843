/*
 * Takes one run from the typed words to an exit status. execute lets selectCommand choose the
 * command, then process either hands the words straight to a raw-word handler or parses the flags,
 * answers help and version, checks the words and required flags, and calls the handler. Requested
 * text goes to `out`, errors to `err`. The order of these steps decides which answer wins when
 * several apply.
 */
#include "commandline/execute.h"

#include <algorithm>
#include <utility>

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

// Gives the names sorted and joined by `", "`, without the outer quotes, which the caller adds:
// `in", "out` is shown as `"in", "out"`. Empty when nothing is missing. A default value does not
// count as set.
std::string missingRequiredFlags(const Command& command, const FlagValues& values) {
  std::vector<std::string> missing;
  for (const Flag& flag : command.flags()) {
    if (flag.required && !values[flag].changed) missing.push_back(flag.name);
  }
  std::sort(missing.begin(), missing.end());
  std::string joined;
  for (const std::string& name : missing)
    joined += (joined.empty() ? "" : "\", \"") + name;
  return joined;
}

int process(const Selection& selection, platform::Output& out, platform::Output& err) {
  const Command& command = *selection.command;
  // Raw words bypass all the checks below, so even "--help" reaches the handler as a word.
  if (command.rawWords && command.handler) {
    const FlagValues none(command);
    Invocation invocation{command, none, selection.words, selection.calledAs,
                          out,     err,  std::nullopt};
    return command.handler(invocation) == 0 ? 0 : 1;
  }
  Result<ParsedFlags> parsed = parseFlags(command, selection.words);
  if (!parsed) return failWithUsage(command, parsed.error(), err);
  const FlagValues& values = parsed->values;
  std::vector<std::string>& positional = parsed->positional;

  // Comes before the checks on words and required flags, so help works on an otherwise incomplete
  // line; a flag syntax error still wins.
  if (values.switchOn("help")) {
    out.write(helpText(command));
    return 0;
  }
  if (!command.version.empty() && values.switchOn("version")) {
    out.write(versionLine(command));
    return 0;
  }
  // A command without a handler shows its help with status 0, even if positional words are left.
  if (!command.handler) {
    out.write(helpText(command));
    return 0;
  }
  if (command.noArgs && !positional.empty()) {
    return failWithUsage(command,
                         Error("unknown command " + quoteText(positional.front()) + " for " +
                               quoteText(command.path())),
                         err);
  }
  if (command.exactArgs && positional.size() != *command.exactArgs) {
    return failWithUsage(command,
                         Error("accepts " + std::to_string(*command.exactArgs) +
                               " arg(s), received " + std::to_string(positional.size())),
                         err);
  }
  if (std::string missing = missingRequiredFlags(command, values); !missing.empty()) {
    return failWithUsage(command, Error("required flag(s) \"" + missing + "\" not set"), err);
  }
  Invocation invocation{command, values, std::move(positional), selection.calledAs,
                        out,     err,    std::nullopt};
  const int status = command.handler(invocation);
  // An error left by the handler outranks its status: even with status 0 the run prints the usage
  // block and gives 1.
  if (invocation.error) return failWithUsage(command, *invocation.error, err);
  // Any other status is folded into 1, so a handler's 3 is lost.
  return status == 0 ? 0 : 1;
}

}  // namespace

int execute(const Command& root, std::vector<std::string> args, platform::Output& out,
            platform::Output& err) {
  Selection selection = selectCommand(root, std::move(args), true);
  // The command must be set even when selection fails, because its path goes into the hint.
  if (selection.error) {
    err.write("Error: " + selection.error->message() + "\n");
    err.write("Run '" + selection.command->path() + " --help' for usage.\n");
    return 1;
  }
  return process(selection, out, err);
}

}  // namespace skelmar::commandline
