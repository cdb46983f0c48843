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

void attachSwitch(Command& command, std::string name, char letter, std::string help) {
  if (command.findFlag(name) != nullptr) return;
  Flag flag;
  flag.name = std::move(name);
  flag.shorthand = letter;
  flag.type = FlagType::Switch;
  if (command.findShorthand(letter) != nullptr) flag.shorthand = 0;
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

void attachSwitchesBelow(Command& command) {
  attachAutomaticSwitches(command);
  // Children not made yet get theirs when they are made.
  if (command.childrenPending()) {
    command.addChildrenLater([](Command& parent) {
      for (const std::unique_ptr<Command>& child : parent.children())
        attachSwitchesBelow(*child);
    });
    return;
  }
  for (const std::unique_ptr<Command>& child : command.children())
    attachSwitchesBelow(*child);
}

}  // namespace

void attachAutomaticCommands(Command& root) {
  const auto& children = root.children();
  const bool attached = std::any_of(children.begin(), children.end(),
                                    [](const auto& child) { return child->automatic; });
  if (!children.empty() && !attached) {
    root.addCommand(makeHelpCommand(root));
    if (root.findChild("completion") == nullptr) root.addCommand(makeCompletionCommand(root));
    if (root.findChild(kCompletionRequest) == nullptr &&
        root.findChild(kCompletionRequestNoDesc) == nullptr)
      root.addCommand(makeCompletionRequestCommand());
  }
  attachSwitchesBelow(root);
}

void attachAutomaticSwitches(Command& command) {
  attachSwitch(command, "help", 'h', "help for " + std::string(command.name()));
  if (!command.version.empty()) {
    attachSwitch(command, "version", 'v', "version for " + std::string(command.name()));
  }
}

std::unique_ptr<Command> makeHelpCommand(const Command& root) {
  auto help = std::make_unique<Command>("help [command]");
  help->shortText = "Help about any command";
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
