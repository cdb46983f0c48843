#include "manpage/manpage.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "commandline/automatic_commands.h"
#include "commandline/listing.h"
#include "manpage/closing_sections.h"
#include "manpage/troff_text.h"
#include "support/quote.h"

namespace skelmar::manpage {
namespace {

// The page's layout at 80 columns (man uses a line length of 78 there): text in a section starts
// at column 7, the body of a tagged entry at 14; examples add their own two columns.
constexpr std::size_t kLineLength = 78;
constexpr std::size_t kSectionIndent = 7;
constexpr std::size_t kEntryIndent = 14;

// The completion group's text tells how to load a script by hand; installed from a package the
// scripts are already where the shells look.
constexpr std::string_view kInstalledCompletions =
    "The skelmar package installs these scripts where bash, zsh and fish look for them, and the "
    "release tarball holds them in the same places under its folder (see FILES); the commands "
    "below are for a program installed by hand, or for a shell started with its own "
    "configuration.";

std::string_view helpOf(const commandline::Command& command) {
  return command.longText.empty() ? command.shortText : command.longText;
}

std::string valueWord(const commandline::Flag& flag) {
  if (flag.type == commandline::FlagType::String) return "\\ \\fIstring\\fR";
  if (flag.type == commandline::FlagType::Int) return "\\ \\fIint\\fR";
  return "";
}

// A flag's default as its help line shows it, when it is not the zero value of its type.
std::string defaultSuffix(const commandline::Flag& flag) {
  switch (flag.type) {
    case commandline::FlagType::String:
      return flag.defaultString.empty() ? "" : " (default " + quoteText(flag.defaultString) + ")";
    case commandline::FlagType::Int:
      return flag.defaultInt == 0 ? "" : " (default " + std::to_string(flag.defaultInt) + ")";
    case commandline::FlagType::Switch:
      return flag.defaultSwitch ? " (default true)" : "";
  }
  return "";
}

// The command's path in bold, its arguments as the use line writes them, then its flags by long
// name, the required ones bare and the others in brackets. Unbreakable spaces keep a flag and
// its value together when the line wraps.
std::string synopsis(const commandline::Command& command) {
  std::string out = "\\fB" + escaped(command.path()) + "\\fR";
  const std::string_view use = command.use;
  if (std::size_t space = use.find(' '); space != std::string_view::npos)
    out += " \\fI" + escaped(use.substr(space + 1)) + "\\fR";
  for (int required = 1; required >= 0; --required) {
    for (const commandline::Flag& flag : command.flags()) {
      if (flag.automatic || flag.required != (required == 1)) continue;
      std::string word = "\\fB\\-\\-" + escaped(flag.name) + "\\fR" + valueWord(flag);
      out += flag.required ? " " + word : " [" + word + "]";
    }
  }
  return out;
}

// The flags as an option list: a tagged entry per flag, by long name, with its help and default.
void appendOptionList(std::string& out, const commandline::Command& command, bool withAutomatic) {
  std::vector<const commandline::Flag*> flags;
  for (const commandline::Flag& flag : command.flags())
    if (withAutomatic || !flag.automatic) flags.push_back(&flag);
  std::sort(flags.begin(), flags.end(),
            [](const auto* a, const auto* b) { return a->name < b->name; });
  for (const commandline::Flag* flag : flags) {
    out += ".TP\n";
    if (flag->shorthand) out += "\\fB\\-" + escaped(std::string(1, flag->shorthand)) + "\\fR, ";
    out += "\\fB\\-\\-" + escaped(flag->name) + "\\fR" + valueWord(*flag) + "\n";
    out += escaped(flag->help.str() + defaultSuffix(*flag)) + "\n";
  }
}

// One runnable command as a tagged entry: its synopsis, what it does, and its flags.
void appendEntry(std::string& out, const commandline::Command& command) {
  out += ".TP\n" + synopsis(command) + "\n";
  appendParagraphs(out, helpOf(command), Placement::Entry, kLineLength - kEntryIndent);
  if (command.automatic && command.name() == "completion") {
    out += ".IP\n" + escaped(std::string(kInstalledCompletions)) + "\n";
  }
  if (std::any_of(command.flags().begin(), command.flags().end(),
                  [](const commandline::Flag& flag) { return !flag.automatic; })) {
    out += ".RS\n";
    appendOptionList(out, command, false);
    out += ".RE\n";
  }
}

// The runnable commands at and below `command`, each as an entry, in registration order.
void appendEntries(std::string& out, commandline::Command& command) {
  commandline::attachAutomaticSwitches(command);
  if (command.handler) appendEntry(out, command);
  for (const auto& child : command.children())
    if (commandline::isListed(*child)) appendEntries(out, *child);
}

// A group: a subsection with the group's text and its other names, then its commands' entries.
void appendGroup(std::string& out, commandline::Command& group) {
  out += ".SS \"" + escaped(group.path()) + "\"\n";
  // A group that runs by itself says what it does in its own entry.
  if (!group.handler)
    appendParagraphs(out, helpOf(group), Placement::Section, kLineLength - kSectionIndent);
  if (group.automatic && group.name() == "completion")
    appendParagraphs(out, kInstalledCompletions, Placement::Section, kLineLength - kSectionIndent);
  if (!group.aliases.empty()) {
    std::string names;
    for (const std::string& alias : group.aliases)
      names += (names.empty() ? "" : ", ") + ("\\fB" + escaped(alias) + "\\fR");
    out += ".PP\nAlso written as " + names + ".\n";
  }
  appendEntries(out, group);
}

void appendSynopsis(std::string& out, const commandline::Command& command) {
  if (command.handler && command.parent()) out += ".ti -4n\n" + synopsis(command) + "\n";
  for (const auto& child : command.children())
    if (commandline::isListed(*child)) appendSynopsis(out, *child);
}

}  // namespace

std::string renderManPage(commandline::Command& root, std::string_view date,
                          std::string_view summary) {
  // The framework's own commands are part of what the user can type.
  commandline::attachAutomaticCommands(root);

  std::string name(root.name());
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The date is digits and hyphens, which troff shows as they are.
  std::string out = ".TH " + upper + " 1 \"" + std::string(date) + "\" \"" +
                    escaped(name + " " + root.version) + "\" \"User Commands\"\n";
  out += ".SH NAME\n" + escaped(name) + " \\- " + escaped(summary) + "\n";
  out += ".SH SYNOPSIS\n.nh\n.ad l\n.in +4n\n.ti -4n\n\\fB" + escaped(name) +
         "\\fR [\\fIcommand\\fR] [\\fIflags\\fR]\n";
  appendSynopsis(out, root);
  out += ".in\n.ad\n.hy\n";
  out += ".SH DESCRIPTION\n";
  appendParagraphs(out, helpOf(root), Placement::Section, kLineLength - kSectionIndent);
  // The commands without subcommands first, as tagged entries; then a subsection per group.
  // Without hyphenation or stretched blanks: commands, flags and addresses stay whole.
  out += ".SH COMMANDS\n.nh\n.ad l\n";
  for (const auto& child : root.children())
    if (commandline::isListed(*child) && !commandline::hasListedChildren(*child))
      appendEntries(out, *child);
  for (const auto& child : root.children())
    if (commandline::isListed(*child) && commandline::hasListedChildren(*child))
      appendGroup(out, *child);
  out += ".ad\n.hy\n";
  commandline::attachAutomaticSwitches(root);
  out += ".SH OPTIONS\n";
  appendOptionList(out, root, true);
  out += ".PP\nEvery command takes \\fB\\-h\\fR, \\fB\\-\\-help\\fR and then prints its help.\n";
  out += closingSections();
  return out;
}

}  // namespace skelmar::manpage
