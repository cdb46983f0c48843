#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skelmar::render {

// Appends valueText of the value that the JSON text holds (a text checked before, one value with
// white space around it allowed), printed from the text itself: no value is decoded into a tree,
// so a big nested value takes little memory beyond its text and what is printed. An object's
// members are sorted by key on the way (the later of two members with the same key is the one
// printed); nesting of any depth is followed without recursion. Of what it prints, no more than
// the first `limit` bytes are appended, and the text is read no further than they need.
void appendJsonValueText(std::string& out, std::string_view text,
                         std::size_t limit = std::string::npos);

}  // namespace skelmar::render
