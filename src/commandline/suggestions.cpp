/*
 * Proposes child names for a mistyped command word. suggestionList formats what suggestionsFor
 * picks, and that compares lower-cased names by editDistance but returns them in their own
 * spelling.
 */
#include "commandline/suggestions.h"

#include <algorithm>
#include <numeric>

#include "commandline/listing.h"
#include "support/lower_case.h"

namespace skelmar::commandline {
namespace {

constexpr std::size_t kMaxDistance = 2;

}  // namespace

std::size_t editDistance(std::string_view a, std::string_view b) {
  // One row of the distance table at a time: row[j] is the distance between the first i bytes
  // of a and the first j bytes of b.
  std::vector<std::size_t> row(b.size() + 1);
  // Row 0: turning an empty text into the first j bytes of b takes j insertions.
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before it is overwritten, since the next column needs it as its diagonal.
      const std::size_t above = row[j];
      if (a[i - 1] == b[j - 1]) {
        row[j] = diagonal;
      } else {
        // The cheapest of deleting a byte of a, inserting one of b, or substituting, plus 1 for
        // that edit.
        row[j] = std::min({above, row[j - 1], diagonal}) + 1;
      }
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> suggestionsFor(const Command& parent, std::string_view typed) {
  const std::string word = lowerCase(typed);
  std::vector<std::string> names;
  for (const std::unique_ptr<Command>& child : parent.children()) {
    if (!isAvailable(*child)) continue;
    const std::string name = lowerCase(child->name());
    // "statsu" is 2 away from "status", as swapped letters cost two substitutions. The prefix test
    // adds longer names, such as "configure" for "conf".
    if (editDistance(word, name) <= kMaxDistance || name.starts_with(word)) {
      names.emplace_back(child->name());
    }
  }
  return names;
}

std::string suggestionList(const Command& parent, std::string_view typed) {
  std::vector<std::string> names = suggestionsFor(parent, typed);
  if (names.empty()) return {};
  std::string list = "\n\nDid you mean this?\n";
  for (const std::string& name : names)
    list += "\t" + name + "\n";
  return list;
}

}  // namespace skelmar::commandline
