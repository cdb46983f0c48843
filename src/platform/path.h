#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace skelmar::platform {

// Joins the non-empty elements with the separator and cleans the result lexically: no doubled
// separators, no "." elements, ".." folded into its parent where there is one, no trailing
// separator (except for the root itself).
std::string joinPath(std::initializer_list<std::string_view> elements);

// The directory part of a path ("." for a bare name).
std::string parentPath(std::string_view path);

}  // namespace skelmar::platform
