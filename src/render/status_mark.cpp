/*
 * Checks the kind before reading the boolean, so a value of another kind is never read as one.
 */
#include "render/status_mark.h"

namespace skelmar::render {

std::string_view statusMark(json::Value v) {
  constexpr std::string_view kCheckMark = "\xE2\x9C\x93";  // U+2713
  constexpr std::string_view kBallotX = "\xE2\x9C\x97";    // U+2717
  return v.isBoolean() && v.boolean() ? kCheckMark : kBallotX;
}

}  // namespace skelmar::render
