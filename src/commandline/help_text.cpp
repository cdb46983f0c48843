#include "commandline/help_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "commandline/listing.h"
#include "support/quote.h"
#include "support/unicode_space.h"
#include "support/utf8.h"

namespace skelmar::commandline {
namespace {

constexpr std::size_t kMinNameWidth = 11;

// The text without the white space at its end (Unicode white space, not only blanks).
std::string_view trimTrailingSpace(std::string_view text) {
  std::size_t end = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const utf8::Decoded d = utf8::decode(rest);
    rest.remove_prefix(d.size);
    const bool invalid = d.rune == utf8::kReplacement && d.size == 1;
    if (invalid || !isUnicodeSpace(d.rune)) end = text.size() - rest.size();
  }
  return text.substr(0, end);
}

// The use line with the parent's path before it and " [flags]" after it when the command has
// flags, allows it, and the line does not mention them yet.
std::string useLine(const Command& command) {
  std::string line = command.use.str();
  if (command.parent() != nullptr) line = command.parent()->path() + " " + line;
  if (!command.flags().empty() && !command.plainUseLine &&
      line.find("[flags]") == std::string::npos) {
    line += " [flags]";
  }
  return line;
}

std::string commandList(const Command& command) {
  std::vector<const Command*> listed;
  std::size_t width = kMinNameWidth;
  for (const std::unique_ptr<Command>& child : command.children()) {
    width = std::max(width, child->name().size());
    if (isListed(*child)) listed.push_back(child.get());
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const Command* a, const Command* b) { return a->name() < b->name(); });
  std::string text;
  for (const Command* child : listed) {
    // The field is as wide as the longest name in bytes, filled up by characters.
    const std::size_t shown = utf8::countCodePoints(child->name());
    text += "\n  " + std::string(child->name());
    text.append(width > shown ? width - shown : 0, ' ');
    text += " ";
    text += child->shortText;
  }
  return text;
}

std::string leftPart(const Flag& flag) {
  std::string left = flag.shorthand != 0 ? std::string("  -") + flag.shorthand + ", --" + flag.name
                                         : "      --" + flag.name;
  if (flag.type == FlagType::String) left += " string";
  if (flag.type == FlagType::Int) left += " int";
  return left;
}

std::string defaultSuffix(const Flag& flag) {
  switch (flag.type) {
    case FlagType::String:
      return flag.defaultString.empty() ? "" : " (default " + quoteText(flag.defaultString) + ")";
    case FlagType::Int:
      return flag.defaultInt == 0 ? "" : " (default " + std::to_string(flag.defaultInt) + ")";
    case FlagType::Switch:
      return flag.defaultSwitch ? " (default true)" : "";
  }
  return "";
}

// Later lines of a help text start in the help column too.
std::string indentLines(std::string_view text, std::size_t column) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out.append(column, ' ');
  }
  return out;
}

}  // namespace

std::string helpText(const Command& command) {
  std::string text;
  const std::string_view about = command.longText.empty() ? command.shortText : command.longText;
  if (!about.empty()) text += std::string(trimTrailingSpace(about)) + "\n\n";
  if (command.handler || !command.children().empty()) text += usageText(command);
  return text;
}

std::string usageText(const Command& command, bool automaticSwitches) {
  const bool withChildren = hasAvailableChildren(command);
  std::string text = "Usage:";
  if (command.handler) text += "\n  " + useLine(command);
  if (withChildren) text += "\n  " + command.path() + " [command]";
  if (!command.aliases.empty()) {
    text += "\n\nAliases:\n  " + std::string(command.name());
    for (const std::string& alias : command.aliases)
      text += ", " + alias;
  }
  if (withChildren) text += "\n\nAvailable Commands:" + commandList(command);
  if (const std::string flags = flagListing(command, automaticSwitches); !flags.empty())
    text += "\n\nFlags:\n" + std::string(trimTrailingSpace(flags));
  if (withChildren) {
    text +=
        "\n\nUse \"" + command.path() + " [command] --help\" for more information about a command.";
  }
  text += "\n";
  return text;
}

std::string flagListing(const Command& command, bool automaticSwitches) {
  std::vector<const Flag*> flags;
  for (const Flag& flag : command.flags())
    if (automaticSwitches || !flag.automatic) flags.push_back(&flag);
  std::stable_sort(flags.begin(), flags.end(),
                   [](const Flag* a, const Flag* b) { return a->name < b->name; });
  std::size_t widest = 0;
  for (const Flag* flag : flags)
    widest = std::max(widest, leftPart(*flag).size());
  const std::size_t helpColumn = widest + 3;

  std::string text;
  for (const Flag* flag : flags) {
    const std::string left = leftPart(*flag);
    text += left;
    text.append(helpColumn - left.size(), ' ');
    text += indentLines(flag->help.str() + defaultSuffix(*flag), helpColumn);
    text += "\n";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

std::string versionLine(const Command& command) {
  std::string line;
  if (!command.name().empty()) line += std::string(command.name()) + " ";
  return line + "version " + command.version + "\n";
}

}  // namespace skelmar::commandline
