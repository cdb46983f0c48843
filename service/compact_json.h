#pragma once

#include <string>

#include "json/value.h"

namespace skelmar::service {

// Appends the value as compact JSON: no white space between tokens, object members in the
// decoded (byte-wise sorted) order, numbers in their shortest form that reads back as the same
// double ("42", "0.1", "1e+21").
void appendCompactJson(std::string& out, json::Value value);

}  // namespace skelmar::service
