#pragma once

#include <map>
#include <string>
#include <string_view>

namespace skelmar::json {

// Appends `s` as a JSON string: in double quotes; the quote and the backslash escaped with a
// backslash; \b \f \n \r \t for those controls and \u00xx (lower-case hex) for the other bytes
// below 0x20; <, > and & as \u003c, \u003e and \u0026 (so the text is safe inside HTML);
// U+2028 and U+2029 as \u2028 and \u2029; each byte that does not begin valid UTF-8 as \ufffd;
// everything else, DEL and all other non-ASCII characters included, as it is.
void appendString(std::string& out, std::string_view s);

// A request body: an object whose members all have text values.
using TextObject = std::map<std::string, std::string>;

// The compact form of the object: {"a":"x","b":"y"} with no white space between tokens and the
// members in ascending byte-wise order of their names.
std::string encodeCompact(const TextObject& object);

}  // namespace skelmar::json
