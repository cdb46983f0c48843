#include "commandline/automatic_commands.h"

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
  Command& root = invocation.command.root();
  Selection topic = selectCommand(root, invocation.args);
  if (topic.error) {
    invocation.err.write("Unknown help topic " + backQuotedList(invocation.args) + "\n");
    invocation.err.write(usageText(root));
    return 0;
  }
  attachAutomaticSwitches(*topic.command);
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

void attachAutomaticCommands(Command& root, const std::vector<std::string>& args) {
  if (root.children().empty()) return;
  root.addCommand(makeHelpCommand(root));
  if (root.findChild("completion") == nullptr) root.addCommand(makeCompletionCommand(root));
  std::optional<std::size_t> first = findCommandWord(root, args);
  if (first && isCompletionRequest(args[*first]) && root.findChild(args[*first]) == nullptr) {
    root.addCommand(makeCompletionRequestCommand(args[*first]));
  }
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
