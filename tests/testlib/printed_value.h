#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

namespace skelmar::testlib {

// A decoded value handed to the program's printer (render::ValuePrinter), as the program prints
// a value wherever it shows one: a string unchanged (no quotes,
// no escapes), a number by numberText, "true" or "false", "<nil>" for null, an object as
// "map[k1:v1 k2:v2]" with its keys ascending byte-wise, a list as "[v1 v2]"; nested values the
// same way at any depth (no recursion: deeply nested values cannot exhaust the stack).
std::string valueText(json::Value v);

// Appends valueText(v) to `out`.
void appendValueText(std::string& out, json::Value v);

}  // namespace skelmar::testlib
