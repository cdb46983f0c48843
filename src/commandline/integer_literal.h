#pragma once

#include <cstdint>
#include <string_view>

#include "support/error.h"

namespace skelmar::commandline {

// Reads an integer flag value: an optional sign, then "0x"/"0X" (base 16), "0o"/"0O" (base 8),
// "0b"/"0B" (base 2), a leading "0" (base 8) or nothing (base 10); single underscores may stand
// between digits or right after a prefix. The whole text must be one such literal within the
// signed 64-bit range. The error reads `parsing "5x": invalid syntax` or
// `parsing "9223372036854775808": value out of range`.
Result<std::int64_t> parseIntegerLiteral(std::string_view text);

// Reads a switch value given with "=": 1, t, T, TRUE, true, True and 0, f, F, FALSE, false,
// False. The error reads `strconv.ParseBool: parsing "yes": invalid syntax`.
Result<bool> parseSwitchLiteral(std::string_view text);

}  // namespace skelmar::commandline
