/*
 * Turns plain help text into the source of a manual page. appendParagraphs cuts the text into
 * blocks at empty lines and passes each through escaped; a block with indented lines goes through
 * fitCommandLines first, which asks breakPoint where a long line may be cut. Fitting comes before
 * escaping because the escapes lengthen the source but not the printed line.
 */
#include "manpage/troff_text.h"

namespace skelmar::manpage {
namespace {

// Where `line` may be broken for the shell: the last blank at or before `limit` that stands
// outside quotes and $(...), and after the line's own indent; npos when there is none.
std::size_t breakPoint(std::string_view line, std::size_t limit) {
  std::size_t found = std::string_view::npos;
  char quote = 0;
  int depth = 0;
  const std::size_t indent = line.find_first_not_of(' ');
  // For a line of blanks only the indent is npos, so the loop is skipped and no break is found.
  for (std::size_t i = indent; i < line.size() && i <= limit; ++i) {
    const char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // A stray ')' must not take the depth below zero, or no later blank would count as a break.
      if (depth > 0) --depth;
    } else if (c == ' ' && depth == 0) {
      found = i;
    }
  }
  return found;
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    // The "\&" prints with no width; it only keeps the dot or quote from standing first on the
    // line.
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

std::string fitCommandLines(std::string_view text, std::size_t width) {
  std::string out;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string rest(line);
    // " \" ends a broken line: two columns.
    while (rest.size() > width && width > 2) {
      // With width 16, "  push send --all" (17 columns) is cut at the blank in position 11, and
      // "--all" follows on a line indented by six.
      std::size_t at = breakPoint(rest, width - 2);
      if (at == std::string_view::npos) break;
      const std::size_t indent = rest.find_first_not_of(' ');
      out += rest.substr(0, at) + " \\\n";
      rest = std::string(indent + 4, ' ') + rest.substr(at + 1);
    }
    out += rest;
    if (end != std::string_view::npos) out += '\n';
  }
  return out;
}

void appendParagraphs(std::string& out, std::string_view text, Placement placement,
                      std::size_t literalWidth) {
  bool first = true;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view block = text.substr(start, end - start);
    // Three newlines in a row leave one at the front of the next block. Leading blanks stay, since
    // they mark an example.
    while (!block.empty() && block.front() == '\n')
      block.remove_prefix(1);
    while (!block.empty() && (block.back() == '\n' || block.back() == ' '))
      block.remove_suffix(1);
    if (!block.empty()) {
      if (placement == Placement::Section)
        out += ".PP\n";
      else if (!first)
        out += ".IP\n";
      // Lines indented in the help text (examples) keep their layout.
      const bool literal = block.find("\n  ") != std::string_view::npos || block.starts_with("  ");
      if (literal)
        out += ".nf\n" + escaped(fitCommandLines(block, literalWidth)) + "\n.fi\n";
      else
        out += escaped(block) + "\n";
      first = false;
    }
    start = end + 2;
  }
}

}  // namespace skelmar::manpage
