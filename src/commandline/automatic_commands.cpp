#include "commandline/automatic_commands.h"

#include <algorithm>

#include "commandline/completion_command.h"
#include "commandline/completion_request.h"
#include "commandline/help_text.h"
#include "commandline/selection.h"
#include "support/quote.h"
#include "support/utf8.h"

namespace skelmar::commandline {
namespace {

// The switch `name`, "help for" or "version for" (`what`) and the command's name as its text,
// unless the command has a flag of that name.
void attachSwitch(Command& command, std::string_view name, char letter, std::string_view what) {
  if (command.findFlag(name) != nullptr) return;
  Flag flag;
  flag.name = name;
  flag.shorthand = command.findShorthand(letter) != nullptr ? 0 : letter;
  flag.type = FlagType::Switch;
  const std::string_view commandName = command.name();
  std::string help;
  help.reserve(what.size() + 1 + commandName.size());
  help.append(what).append(" ").append(commandName);
  flag.help = std::move(help);
  flag.automatic = true;
  command.addFlag(std::move(flag));
}

int showHelpTopic(Invocation& invocation) {
  const Command& root = invocation.command.root();
  Selection topic = selectCommand(root, invocation.args);
  if (topic.error) {
    invocation.err.write("Unknown help topic " + backQuotedList(invocation.args) + "\n");
    // The root is not processed in this run: its usage block shows no automatic switch.
    invocation.err.write(usageText(root, false));
    return 0;
  }
  invocation.out.write(helpText(*topic.command));
  return 0;
}

bool canBackQuote(std::string_view text) {
  while (!text.empty()) {
    const utf8::Decoded d = utf8::decode(text);
    text.remove_prefix(d.size);
    if (d.size > 1) {
      if (d.rune == 0xFEFF) return false;
      continue;
    }
    if (d.rune == utf8::kReplacement) return false;
    if ((d.rune < ' ' && d.rune != '\t') || d.rune == '`' || d.rune == 0x7F) return false;
  }
  return true;
}

}  // namespace

void attachAutomaticCommands(Command& root) {
  // One look at the children: whether the framework's commands are there, or names they take.
  bool attached = false, completionNamed = false, requestNamed = false;
  for (const std::unique_ptr<Command>& child : root.children()) {
    attached = attached || child->automatic;
    if (child->onlyAsFirstWord) continue;  // as findChild sees the tree
    const auto names = [&child](std::string_view word) {
      return child->name() == word ||
             std::find(child->aliases.begin(), child->aliases.end(), word) != child->aliases.end();
    };
    completionNamed = completionNamed || names("completion");
    requestNamed = requestNamed || names(kCompletionRequest) || names(kCompletionRequestNoDesc);
  }
  if (!root.children().empty() && !attached) {
    root.addCommand(makeHelpCommand(root));
    if (!completionNamed) root.addCommand(makeCompletionCommand(root));
    if (!requestNamed) root.addCommand(makeCompletionRequestCommand());
  }
  // Each command gets them when its flags are first read.
  root.prepareFlagsBelow(attachAutomaticSwitches);
}

void attachAutomaticSwitches(Command& command) {
  command.reserveFlags(command.flags().size() + (command.version.empty() ? 1 : 2));
  attachSwitch(command, "help", 'h', "help for");
  if (!command.version.empty()) attachSwitch(command, "version", 'v', "version for");
}

std::unique_ptr<Command> makeHelpCommand(const Command& root) {
  auto help = std::make_unique<Command>("help [command]");
  help->shortText = Text::constant("Help about any command");
  help->longText = "Help provides help for any command in the application.\nSimply type " +
                   std::string(root.name()) + " help [path to command] for full details.";
  help->handler = showHelpTopic;
  help->automatic = true;
  return help;
}

std::string backQuotedList(const std::vector<std::string>& words) {
  std::string list = "[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += " ";
    list += canBackQuote(words[i]) ? "`" + words[i] + "`" : quoteText(words[i]);
  }
  return list + "]";
}

}  // namespace skelmar::commandline
