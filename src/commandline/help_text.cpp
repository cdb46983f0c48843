/*
 * Builds the help, usage, flag listing and version texts by appending to one string. helpText puts
 * the description before the same usage block that usageText returns, and that block contains the
 * listing that flagListing returns alone. Column widths are measured before a line is written, so
 * the measuring and the writing helpers must agree on what a left part looks like. Which children
 * appear is decided by the predicates of listing.h.
 */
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

// The narrowest name column: shorter names are padded up to it.
constexpr std::size_t kMinNameWidth = 11;

// The text without the white space at its end (Unicode white space, not only blanks).
std::string_view trimTrailingSpace(std::string_view text) {
  // Decodes forward and moves `end` past each character that is not white space, so what follows
  // the last such character is cut: "ab \n" gives 2. An undecodable byte counts as text and is
  // kept.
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

// Appends the use line with the parent's path before it and " [flags]" after it when the command
// has flags, allows it, and the line does not mention them yet.
void appendUseLine(std::string& text, const Command& command) {
  // Only the part from here on is searched for "[flags]"; what the caller wrote before must not
  // suppress the suffix.
  const std::size_t start = text.size();
  if (command.parent() != nullptr) {
    command.parent()->appendPath(text);
    text += ' ';
  }
  text += command.use;
  if (!command.flags().empty() && !command.plainUseLine &&
      std::string_view(text).substr(start).find("[flags]") == std::string_view::npos) {
    text += " [flags]";
  }
}

// Appends the listed children, a line each: name, padding, short text.
void appendCommandList(std::string& text, const Command& command) {
  std::vector<const Command*> listed;
  std::size_t width = kMinNameWidth;
  for (const std::unique_ptr<Command>& child : command.children()) {
    // Children that are not listed widen the column too, since the width is taken before the
    // isListed check.
    width = std::max(width, child->name().size());
    if (isListed(*child)) listed.push_back(child.get());
  }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const Command* a, const Command* b) { return a->name() < b->name(); });
  for (const Command* child : listed) {
    // The field is as wide as the longest name in bytes, filled up by characters.
    const std::size_t shown = utf8::countCodePoints(child->name());
    text += "\n  ";
    text += child->name();
    text.append(width > shown ? width - shown : 0, ' ');
    text += ' ';
    text += child->shortText;
  }
}

// Appends the flag's left part, "  -x, --name string" or "      --name int".
void appendLeftPart(std::string& text, const Flag& flag) {
  if (flag.shorthand != 0) {
    text += "  -";
    text += flag.shorthand;
    text += ", --";
  } else {
    text += "      --";
  }
  text += flag.name;
  if (flag.type == FlagType::String) text += " string";
  if (flag.type == FlagType::Int) text += " int";
}

// Must equal the number of bytes appendLeftPart writes, since the listing subtracts that number
// from the help column and a too small result here could wrap the unsigned padding. An int flag
// named "limit" gives 8 + 5 + 4 = 17; the 7 and 4 are the lengths of " string" and " int".
std::size_t leftPartSize(const Flag& flag) {
  constexpr std::size_t kBeforeName = 8;  // "  -x, --" and "      --" alike
  const std::size_t value = flag.type == FlagType::String ? 7 : flag.type == FlagType::Int ? 4 : 0;
  return kBeforeName + flag.name.size() + value;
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

// Appends the text; its later lines start in the help column too.
void appendIndented(std::string& out, std::string_view text, std::size_t column) {
  // Each line end is followed by `column` blanks. A text that itself ends in a line end therefore
  // leaves the output at the help column, where a default suffix appended next begins.
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    out.append(text.substr(0, end + 1)).append(column, ' ');
    text.remove_prefix(end + 1);
  }
  out += text;
}

// Appends the flag listing (see flagListing).
void appendFlagListing(std::string& text, const Command& command, bool automaticSwitches) {
  std::vector<const Flag*> flags;
  flags.reserve(command.flags().size());
  for (const Flag& flag : command.flags())
    if (automaticSwitches || !flag.automatic) flags.push_back(&flag);
  std::stable_sort(flags.begin(), flags.end(),
                   [](const Flag* a, const Flag* b) { return a->name < b->name; });
  std::size_t widest = 0;
  for (const Flag* flag : flags)
    widest = std::max(widest, leftPartSize(*flag));
  // With a widest left part of 17 the help texts start after 20 bytes, and a shorter left part
  // gets more blanks.
  const std::size_t helpColumn = widest + 3;

  for (std::size_t i = 0; i < flags.size(); ++i) {
    const Flag& flag = *flags[i];
    // The line end goes between flags, not after them, so an empty selection leaves the text
    // untouched; appendUsage relies on that to detect that no flag was shown.
    if (i > 0) text += '\n';
    const std::size_t start = text.size();
    appendLeftPart(text, flag);
    text.append(helpColumn - (text.size() - start), ' ');
    appendIndented(text, flag.help, helpColumn);
    appendIndented(text, defaultSuffix(flag), helpColumn);
  }
}

// Appends the usage block (see usageText).
void appendUsage(std::string& text, const Command& command, bool automaticSwitches) {
  // Asks for available children, while the list below shows listed ones. A command whose only
  // child is the automatic help command thus gets neither the "[command]" line nor the list.
  const bool withChildren = hasAvailableChildren(command);
  text += "Usage:";
  if (command.handler) {
    text += "\n  ";
    appendUseLine(text, command);
  }
  if (withChildren) {
    text += "\n  ";
    command.appendPath(text);
    text += " [command]";
  }
  if (!command.aliases.empty()) {
    text += "\n\nAliases:\n  ";
    text += command.name();
    for (const std::string& alias : command.aliases)
      text.append(", ").append(alias);
  }
  if (withChildren) {
    text += "\n\nAvailable Commands:";
    appendCommandList(text, command);
  }
  // The heading is written first and taken back when the listing adds nothing, which also covers a
  // command whose flags were filtered out as automatic.
  const std::size_t beforeFlags = text.size();
  text += "\n\nFlags:\n";
  const std::size_t flagsStart = text.size();
  appendFlagListing(text, command, automaticSwitches);
  if (text.size() == flagsStart) {
    text.resize(beforeFlags);
  } else {
    // A last flag without help text or default would end in padding; this removes it. The new size
    // is computed from the view before resize changes the string.
    text.resize(flagsStart + trimTrailingSpace(std::string_view(text).substr(flagsStart)).size());
  }
  if (withChildren) {
    text += "\n\nUse \"";
    command.appendPath(text);
    text += " [command] --help\" for more information about a command.";
  }
  text += '\n';
}

}  // namespace

std::string helpText(const Command& command) {
  std::string text;
  text.reserve(1024);
  const std::string_view about = command.longText.empty() ? command.shortText : command.longText;
  if (!about.empty()) text.append(trimTrailingSpace(about)).append("\n\n");
  if (command.handler || !command.children().empty()) appendUsage(text, command, true);
  return text;
}

std::string usageText(const Command& command, bool automaticSwitches) {
  std::string text;
  text.reserve(512);
  appendUsage(text, command, automaticSwitches);
  return text;
}

std::string flagListing(const Command& command, bool automaticSwitches) {
  std::string text;
  appendFlagListing(text, command, automaticSwitches);
  return text;
}

std::string versionLine(const Command& command) {
  std::string line;
  // Without a name the line starts directly with "version", with no leading blank.
  if (!command.name().empty()) line += std::string(command.name()) + " ";
  return line + "version " + command.version + "\n";
}

}  // namespace skelmar::commandline
