#pragma once

#include <string>
#include <string_view>

namespace skelmar::commandline {

// The completion script of each shell for the program `name`. On every completion the script
// runs `name request <words before the one being completed...> <word being completed>` and
// offers what comes back (see completion_request.h); `request` is "__complete", or
// "__completeNoDesc" for candidates without descriptions.
std::string bashCompletionScript(std::string_view name, std::string_view request);
std::string zshCompletionScript(std::string_view name, std::string_view request);
std::string fishCompletionScript(std::string_view name, std::string_view request);
std::string powershellCompletionScript(std::string_view name, std::string_view request);

}  // namespace skelmar::commandline
