#pragma once

#include <string>
#include <string_view>

namespace skelmar::manpage {

// Text as troff shows it literally: backslashes escaped, a line starting with a control
// character ('.' or ''') kept from being read as a request, '-' as a minus sign.
std::string escaped(std::string_view text);

// A command line of an example that is wider than `width` columns, broken before its last word
// that still fits, outside quotes and $(...), with a backslash (the shell's continuation) and
// the rest four columns further in; lines that fit stay as they are.
std::string fitCommandLines(std::string_view text, std::size_t width);

// Where a help text's paragraphs go: at the top level of a section (each after .PP), or in the
// body of a tagged entry, where the first follows the tag and the others keep the indent (.IP).
enum class Placement { Section, Entry };

// A help text, a paragraph per block of lines (empty lines between blocks). A block with an
// indented line (an example) keeps its line breaks and is fitted to `literalWidth` columns.
void appendParagraphs(std::string& out, std::string_view text, Placement placement,
                      std::size_t literalWidth);

}  // namespace skelmar::manpage
