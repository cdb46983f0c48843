#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "commandline/command.h"

namespace skelmar::commandline {

// Levenshtein distance over bytes: each insertion, deletion or substitution of a byte costs 1.
std::size_t editDistance(std::string_view a, std::string_view b);

// The names of the available children of `parent`, in registration order, whose lower-cased
// name is within edit distance 2 of the lower-cased typed word or begins with it. Aliases are
// not compared; the help command is never suggested.
std::vector<std::string> suggestionsFor(const Command& parent, std::string_view typed);

// "\n\nDid you mean this?\n" and a "\t<name>\n" line per suggestion; empty without any.
std::string suggestionList(const Command& parent, std::string_view typed);

}  // namespace skelmar::commandline
