#include "manpage/manpage.h"

#include <algorithm>

#include "commandline/automatic_commands.h"
#include "commandline/help_text.h"
#include "commandline/listing.h"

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

void appendCommand(std::string& out, commandline::Command& command) {
  commandline::attachAutomaticSwitches(command);
  out += ".SS \"" + escaped(command.path()) + "\"\n";
  appendParagraphs(out, command.longText.empty() ? command.shortText : command.longText);
  out += ".PP\n.nf\n" + escaped(commandline::usageText(command)) + ".fi\n";
  for (const auto& child : command.children())
    if (commandline::isListed(*child)) appendCommand(out, *child);
}

}  // namespace

std::string renderManPage(commandline::Command& root) {
  // The framework's own commands are part of what the user can type.
  commandline::attachAutomaticCommands(root, {});

  std::string name(root.name());
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  std::string out =
      ".TH " + upper + " 1 \"\" \"" + escaped(name + " " + root.version) + "\" \"User Commands\"\n";
  out += ".SH NAME\n" + escaped(name) + " \\- " + escaped(root.shortText) + "\n";
  out += ".SH SYNOPSIS\n.B " + escaped(name) + "\n[\\fIcommand\\fR] [\\fIflags\\fR]\n";
  out += ".SH DESCRIPTION\n";
  appendParagraphs(out, root.longText);
  out += ".SH COMMANDS\n";
  for (const auto& child : root.children())
    if (commandline::isListed(*child)) appendCommand(out, *child);
  commandline::attachAutomaticSwitches(root);
  out += ".SH OPTIONS\n.nf\n" + escaped(commandline::flagListing(root)) + "\n.fi\n";
  out +=
      ".SH FILES\n.TP\n.I ~/.skelmar/config.json\n"
      "The API key and the service's base URL (owner-only permissions). Without a home "
      "directory, the file .skelmar in the current directory.\n";
  out +=
      ".SH ENVIRONMENT\n"
      ".TP\n.B HOME\nWhere the configuration file lives.\n"
      ".TP\n.B HTTPS_PROXY, HTTP_PROXY, NO_PROXY\n"
      "The proxy for requests to the service, and the hosts reached directly (also in lower "
      "case); loopback addresses are never proxied.\n"
      ".TP\n.B SSL_CERT_FILE, SSL_CERT_DIR\n"
      "The certificates trusted instead of the system's.\n";
  out +=
      ".SH EXIT STATUS\n0 on success and for help, version and completion output; 1 on every "
      "failure.\n";
  return out;
}

}  // namespace skelmar::manpage
