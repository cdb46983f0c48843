/*
 * Turns the text of a flag's value into a number or a bool. An integer loses its sign first, then
 * parseMagnitude reads the rest as an unsigned 64-bit value, and parseIntegerLiteral checks that
 * against the signed range. Errors quote the text as it was given, sign included.
 */
#include "commandline/integer_literal.h"

#include <limits>
#include <string>

#include "support/quote.h"

namespace skelmar::commandline {
namespace {

constexpr std::uint64_t kMaxUnsigned = std::numeric_limits<std::uint64_t>::max();

// Setting this bit lower-cases ASCII letters. Other characters may change as well, but none of
// them becomes a letter, so comparing the result with letters is sound.
char lower(char c) {
  return static_cast<char>(c | 0x20);
}

Error syntaxError(std::string_view text) {
  return Error("parsing " + quoteText(text) + ": invalid syntax");
}

Error rangeError(std::string_view text) {
  return Error("parsing " + quoteText(text) + ": value out of range");
}

// Whether the underscores of an unsigned literal (prefix included) stand only between digits or
// between the base prefix and a digit.
bool underscoresAllowed(std::string_view s) {
  enum class Last { Start, Digit, Underscore, Other } last = Last::Start;
  std::size_t i = 0;
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' &&
      (lower(s[1]) == 'b' || lower(s[1]) == 'o' || lower(s[1]) == 'x')) {
    i = 2;
    last = Last::Digit;  // the prefix counts as a digit here
    hex = lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if ((c >= '0' && c <= '9') || (hex && lower(c) >= 'a' && lower(c) <= 'f')) {
      last = Last::Digit;
    } else if (c == '_') {
      // Refuses "_1" and "1__2", while "0x_1" passes because the prefix set `last` to Digit.
      if (last != Last::Digit) return false;
      last = Last::Underscore;
    } else {
      if (last == Last::Underscore) return false;
      last = Last::Other;
    }
  }
  return last != Last::Underscore;
}

enum class Outcome { Ok, Syntax, Range };

// The magnitude of an unsigned literal. An overflow is reported as soon as the digits read so
// far exceed 64 bits, even when a later character would be invalid.
Outcome parseMagnitude(std::string_view s, std::uint64_t& out) {
  if (s.empty()) return Outcome::Syntax;
  // Kept because the underscore check needs the prefix: in "0_7" the underscore follows a digit
  // only while the leading 0 is still there.
  const std::string_view whole = s;
  unsigned base = 10;
  if (s[0] == '0') {
    // At least one character must follow the prefix. A bare "0x" falls to the octal case, where
    // the x is refused as a digit; a bare "0" leaves nothing to read and yields 0.
    if (s.size() >= 3 && lower(s[1]) == 'b') {
      base = 2;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && lower(s[1]) == 'o') {
      base = 8;
      s.remove_prefix(2);
    } else if (s.size() >= 3 && lower(s[1]) == 'x') {
      base = 16;
      s.remove_prefix(2);
    } else {
      base = 8;
      s.remove_prefix(1);
    }
  }
  // The smallest n for which n * base no longer fits: for base 10 it is 1844674407370955162, whose
  // tenfold is 18446744073709551620, above the 64-bit maximum.
  const std::uint64_t cutoff = kMaxUnsigned / base + 1;
  bool underscores = false;
  std::uint64_t n = 0;
  for (char c : s) {
    unsigned digit;
    if (c == '_') {
      underscores = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (lower(c) >= 'a' && lower(c) <= 'z') {
      // Letters beyond the base are sorted out by the comparison below: g becomes 16, too large
      // even for base 16.
      digit = static_cast<unsigned>(lower(c) - 'a') + 10;
    } else {
      return Outcome::Syntax;
    }
    if (digit >= base) return Outcome::Syntax;
    if (n >= cutoff) return Outcome::Range;
    n *= base;
    const std::uint64_t next = n + digit;
    // The product fits, but adding the digit may still wrap: 18446744073709551610 + 6 becomes 0,
    // which is less than n.
    if (next < n) return Outcome::Range;
    n = next;
  }
  if (underscores && !underscoresAllowed(whole)) return Outcome::Syntax;
  out = n;
  return Outcome::Ok;
}

}  // namespace

Result<std::int64_t> parseIntegerLiteral(std::string_view text) {
  if (text.empty()) return syntaxError(text);
  std::string_view digits = text;
  bool negative = false;
  // One sign at most is removed; in "+-5" the minus reaches parseMagnitude and is a syntax error.
  if (digits[0] == '+') {
    digits.remove_prefix(1);
  } else if (digits[0] == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  switch (parseMagnitude(digits, magnitude)) {
    case Outcome::Syntax:
      return syntaxError(text);
    case Outcome::Range:
      return rangeError(text);
    case Outcome::Ok:
      break;
  }
  // The negative side reaches one further: 2^63 is out of range as a positive number but valid
  // after a minus.
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  if (!negative && magnitude >= kLimit) return rangeError(text);
  if (negative && magnitude > kLimit) return rangeError(text);
  // Negated while unsigned, because 2^63 has no positive signed counterpart; it maps to itself and
  // converts to the smallest int64.
  if (negative) return static_cast<std::int64_t>(std::uint64_t{0} - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

Result<bool> parseSwitchLiteral(std::string_view text) {
  for (std::string_view yes : {"1", "t", "T", "true", "TRUE", "True"}) {
    if (text == yes) return true;
  }
  for (std::string_view no : {"0", "f", "F", "false", "FALSE", "False"}) {
    if (text == no) return false;
  }
  return Error("strconv.ParseBool: parsing " + quoteText(text) + ": invalid syntax");
}

}  // namespace skelmar::commandline
