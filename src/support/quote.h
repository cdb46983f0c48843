#pragma once

#include <string>
#include <string_view>

namespace skelmar {

// The text in double quotes with backslash escapes, as error messages show a value typed by the
// user: letters, marks, numbers, punctuation, symbols and the ASCII blank stay as they are; the
// quote and the backslash get a backslash; \a \b \f \n \r \t \v have their short escapes; every
// other code point (controls, format characters, other separators, private use, unassigned)
// becomes \xHH, \uHHHH or \UHHHHHHHH; each byte that does not begin valid UTF-8 becomes \xHH.
std::string quoteText(std::string_view text);

// One character (given as its UTF-8 text) in single quotes with the same escapes.
std::string quoteChar(std::string_view character);

}  // namespace skelmar
