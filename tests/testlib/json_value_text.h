#pragma once

#include <string>

#include "json/value.h"

namespace skelmar::testlib {

// A compact text of a decoded value for comparing in tests: null, true, false, numbers with 17
// significant digits (-0 for negative zero), strings in double quotes with backslash escapes,
// [a,b] and {"k":v} with members in stored order.
std::string valueText(json::Value v);

}  // namespace skelmar::testlib
