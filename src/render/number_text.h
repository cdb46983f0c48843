#pragma once

#include <string>

namespace skelmar::render {

// A number as the service's values print: the shortest digits that read back as the same double,
// in exponent form ("1e+06", "1.2345675e+06", "2.5e-07", "1e+100") when the decimal exponent is
// below -4 or at least 6, plain otherwise ("100000", "0.0001", "3.14"); negative zero is "-0".
// Infinities and NaN, which no decoded reply holds, print as "+Inf", "-Inf" and "NaN".
std::string numberText(double d);

// Appends numberText(d) to `out`.
void appendNumberText(std::string& out, double d);

}  // namespace skelmar::render
