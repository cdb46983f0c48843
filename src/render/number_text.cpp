/*
 * Gets the shortest round-trip digits from to_chars in exponent form, then keeps that form or, for
 * exponents -4 to 5, places the decimal point itself.
 */
#include "render/number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace skelmar::render {

void appendNumberText(std::string& out, double d) {
  if (std::isnan(d)) {
    out += "NaN";
    return;
  }
  if (std::isinf(d)) {
    out += d > 0 ? "+Inf" : "-Inf";
    return;
  }
  // The shortest round-trip digits in exponent form: "-d.ddde+XX" (two exponent digits at least).
  char buffer[40];
  const std::to_chars_result r =
      std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(r.ptr - buffer));

  const std::size_t e = scientific.find('e');
  int exponent = 0;
  // from_chars accepts no leading '+', so parsing starts after the sign, which the next line
  // applies.
  std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), exponent);
  if (scientific[e + 1] == '-') exponent = -exponent;
  if (exponent < -4 || exponent >= 6) {
    out += scientific;
    return;
  }

  std::string_view mantissa = scientific.substr(0, e);
  // The sign goes out first so that it precedes any "0." below; negative zero, "-0e+00", becomes
  // "-0".
  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  // The significant digits without the point: mantissa is "d" or "d.ddd".
  char digits[24];
  std::size_t count = 0;
  for (char c : mantissa)
    if (c != '.') digits[count++] = c;
  const std::string_view all(digits, count);

  if (exponent < 0) {
    out += "0.";
    // 0.00025 is "2.5e-04": three zeros, then 25.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += all;
    return;
  }
  const auto integral = static_cast<std::size_t>(exponent) + 1;
  // 1200 is "1.2e+03": two digits for four integral places, so two zeros follow; 12.5 has three
  // digits for two places and is split by a point.
  if (count <= integral) {
    out += all;
    out.append(integral - count, '0');
  } else {
    out += all.substr(0, integral);
    out += '.';
    out += all.substr(integral);
  }
}

std::string numberText(double d) {
  std::string out;
  appendNumberText(out, d);
  return out;
}

}  // namespace skelmar::render
