#include "json/scanner.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "support/quote.h"

namespace skelmar::json::detail {
namespace {

// For a number that std::from_chars found out of range: whether it is too large (rather than too
// small) for a double, from the position of its first significant digit and its exponent.
bool isTooLarge(std::string_view text) {
  std::size_t i = text.front() == '-' ? 1 : 0;
  std::int64_t magnitude = 0;  // the decimal exponent just above the first significant digit
  if (text[i] != '0') {
    while (i < text.size() && isDigit(text[i]))
      ++i, ++magnitude;
  } else {
    ++i;
    if (i < text.size() && text[i] == '.') {
      for (++i; i < text.size() && text[i] == '0'; ++i)
        --magnitude;
    }
    if (i == text.size() || !isDigit(text[i])) return false;  // all digits are zero
  }
  while (i < text.size() && text[i] != 'e' && text[i] != 'E')
    ++i;
  std::int64_t exponent = 0;
  if (i < text.size()) {
    bool negative = text[++i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    constexpr std::int64_t kCap = std::int64_t{1} << 40;  // far beyond any double's range
    for (; i < text.size(); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), kCap);
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0;
}

}  // namespace

NumberValue convertNumber(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc()) return {value, false};
  // libstdc++ reports a result that rounds to zero as out of range, like one that overflows.
  const double sign = text.front() == '-' ? -1.0 : 1.0;
  if (isTooLarge(text)) return {sign * std::numeric_limits<double>::infinity(), true};
  return {sign * 0.0, false};
}

Error invalidCharacter(std::string_view text, std::size_t offset, std::string_view context) {
  std::string_view rest = text.substr(offset);
  std::string message = "invalid character ";
  message += quoteChar(rest.substr(0, utf8::decode(rest).size));
  message += ' ';
  message += context;
  return Error(std::move(message));
}

Error literalMismatch(std::string_view text, std::size_t offset, std::string_view literal,
                      char expected) {
  std::string context = "in literal ";
  context += literal;
  context += " (expecting ";
  context += quoteChar(std::string_view(&expected, 1));
  context += ')';
  return invalidCharacter(text, offset, context);
}

Error unexpectedEnd() {
  return Error("unexpected end of JSON input");
}

Error nestingTooDeep() {
  return Error("exceeded maximum nesting depth of " + std::to_string(kMaxDepth));
}

}  // namespace skelmar::json::detail
