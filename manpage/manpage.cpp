#include "manpage/manpage.h"

#include <algorithm>

#include "commandline/automatic_commands.h"
#include "commandline/help_text.h"
#include "commandline/listing.h"
#include "manpage/closing_sections.h"

namespace skelmar::manpage {
namespace {

// Text as troff shows it literally: backslashes escaped, a line starting with a control
// character ('.' or ''') kept from being read as a request, '-' as a minus sign.
std::string escaped(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    lineStart = c == '\n';
  }
  return out;
}

// A paragraph per block of text; empty lines separate paragraphs.
void appendParagraphs(std::string& out, std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view block = text.substr(start, end - start);
    while (!block.empty() && block.front() == '\n')
      block.remove_prefix(1);
    if (!block.empty()) {
      // Lines indented in the help text (examples) keep their layout.
      const bool literal = block.find("\n  ") != std::string_view::npos || block.starts_with("  ");
      out += literal ? ".PP\n.nf\n" : ".PP\n";
      out += escaped(block);
      out += literal ? "\n.fi\n" : "\n";
    }
    start = end + 2;
  }
}

// The completion group's text tells how to load a script by hand; installed from a package the
// scripts are already where the shells look.
constexpr std::string_view kInstalledCompletions =
    "The skelmar package and the release tarball already install these scripts where bash, zsh "
    "and fish look for them (see FILES); the commands below are for a program installed by hand, "
    "or for a shell started with its own configuration.";

void appendCommand(std::string& out, commandline::Command& command) {
  commandline::attachAutomaticSwitches(command);
  out += ".SS \"" + escaped(command.path()) + "\"\n";
  appendParagraphs(out, command.longText.empty() ? command.shortText : command.longText);
  if (command.automatic && command.name() == "completion" && command.parent() &&
      !command.parent()->parent())
    appendParagraphs(out, kInstalledCompletions);
  out += ".PP\n.nf\n" + escaped(commandline::usageText(command)) + ".fi\n";
  for (const auto& child : command.children())
    if (commandline::isListed(*child)) appendCommand(out, *child);
}

// One synopsis line (a line that wraps goes on indented): the command's path in bold, its arguments as the use line writes them, then
// its flags by long name, the required ones bare and the others in brackets.
void appendSynopsisLine(std::string& out, const commandline::Command& command) {
  out += ".ti -4n\n\\fB" + escaped(command.path()) + "\\fR";
  const std::string_view use = command.use;
  if (std::size_t space = use.find(' '); space != std::string_view::npos)
    out += " \\fI" + escaped(use.substr(space + 1)) + "\\fR";
  for (int required = 1; required >= 0; --required) {
    for (const commandline::Flag& flag : command.flags()) {
      if (flag.automatic || flag.required != (required == 1)) continue;
      std::string word = "\\fB\\-\\-" + escaped(flag.name) + "\\fR";
      // An unbreakable space keeps a flag and its value on one line.
      if (flag.type == commandline::FlagType::String) word += "\\ \\fIstring\\fR";
      if (flag.type == commandline::FlagType::Int) word += "\\ \\fIint\\fR";
      out += flag.required ? " " + word : " [" + word + "]";
    }
  }
  out += "\n";
}

void appendSynopsis(std::string& out, const commandline::Command& command) {
  if (command.handler && command.parent()) appendSynopsisLine(out, command);
  for (const auto& child : command.children())
    if (commandline::isListed(*child)) appendSynopsis(out, *child);
}

}  // namespace

std::string renderManPage(commandline::Command& root, std::string_view date) {
  // The framework's own commands are part of what the user can type.
  commandline::attachAutomaticCommands(root);

  std::string name(root.name());
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  // The date is digits and hyphens, which troff shows as they are.
  std::string out = ".TH " + upper + " 1 \"" + std::string(date) + "\" \"" +
                    escaped(name + " " + root.version) + "\" \"User Commands\"\n";
  out += ".SH NAME\n" + escaped(name) + " \\- " + escaped(root.shortText) + "\n";
  out += ".SH SYNOPSIS\n.nh\n.ad l\n.in +4n\n.ti -4n\n\\fB" + escaped(name) +
         "\\fR [\\fIcommand\\fR] [\\fIflags\\fR]\n";
  appendSynopsis(out, root);
  out += ".in\n.ad\n.hy\n";
  out += ".SH DESCRIPTION\n";
  appendParagraphs(out, root.longText);
  out += ".SH COMMANDS\n";
  for (const auto& child : root.children())
    if (commandline::isListed(*child)) appendCommand(out, *child);
  commandline::attachAutomaticSwitches(root);
  out += ".SH OPTIONS\n.nf\n" + escaped(commandline::flagListing(root)) + "\n.fi\n";
  out += closingSections();
  return out;
}

}  // namespace skelmar::manpage
