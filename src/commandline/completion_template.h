#pragma once

#include <string>
#include <string_view>

namespace skelmar::commandline {

// The text of a completion script or help text with its placeholders filled in: {{NAME}} by the
// program's name, {{FUNC}} by the name made fit for a shell function name (every character other
// than a letter, a digit or "_" becomes "_"), {{REQUEST}} by the hidden request command the
// script runs.
std::string fillCompletionTemplate(std::string_view text, std::string_view name,
                                   std::string_view request = {});

}  // namespace skelmar::commandline
