#pragma once

#include <string>
#include <string_view>

namespace skelmar::render {

// The text with every control character that could act on a terminal shown in caret notation:
// C0 controls other than tab and line feed as "^" and the character 0x40 higher (0x1B "^[",
// 0x0D "^M", 0x00 "^@"), DEL as "^?", C1 controls U+0080..U+009F as "^[" and the character 0x40
// lower (U+009B "^[["), and so each byte 0x80..0x9F that is not part of valid UTF-8. Everything
// else, invalid UTF-8 included, is unchanged.
std::string makeControlsVisible(std::string_view text);

// Appends makeControlsVisible(text) to `out`.
void appendControlsVisible(std::string& out, std::string_view text);

}  // namespace skelmar::render
