#pragma once

#include <string_view>

#include "json/value.h"

namespace skelmar::render {

// The mark a listing shows for a status member: "✓" for the boolean true, "✗" for anything else
// (false, null, a missing member, and other kinds such as the string "true" or the number 1).
std::string_view statusMark(json::Value v);

}  // namespace skelmar::render
