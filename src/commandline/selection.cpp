/*
 * Finds the command that a list of words names. selectCommand repeatedly asks findCommandWord for
 * the next candidate, removes it when it names a child and continues from that child, leaving
 * flags and arguments in their order. Values of flags are not checked here; the scan only guesses
 * which words are such values.
 */
#include "commandline/selection.h"

#include "commandline/suggestions.h"
#include "support/quote.h"

namespace skelmar::commandline {
namespace {

bool isSwitch(const Flag* flag) {
  return flag != nullptr && flag->type == FlagType::Switch && !flag->automatic;
}

}  // namespace

std::optional<std::size_t> findCommandWord(const Command& command,
                                           const std::vector<std::string>& words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") return std::nullopt;
    if (word.starts_with("--") && word.find('=') == std::string::npos) {
      // The extra step skips the flag's value; if the flag was the last word, the loop simply
      // ends.
      if (!isSwitch(command.findFlag(std::string_view(word).substr(2)))) ++i;
    } else if (word.size() == 2 && word[0] == '-') {
      // Any second character, "=" too, is read as a shorthand here.
      if (!isSwitch(command.findShorthand(word[1]))) ++i;
    } else if (!word.empty() && word[0] != '-') {
      return i;
    }
  }
  return std::nullopt;
}

Selection selectCommand(const Command& root, std::vector<std::string> words, bool programRun) {
  const Command* current = &root;
  std::string calledAs(root.name());
  for (;;) {
    // Scans from the first word again at each level, because the flags of the new command decide
    // anew which words are values. In "-x a b", a is skipped unless the current command declares x
    // as a switch.
    std::optional<std::size_t> at = findCommandWord(*current, words);
    if (!at) break;
    const Command* child = current->findChild(words[*at], programRun);
    if (child == nullptr) break;
    calledAs = std::move(words[*at]);
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(*at));
    current = child;
  }
  Selection selection{current, std::move(words), std::move(calledAs), std::nullopt};
  // Only the root, without an argument rule of its own, refuses a word that names no child.
  if (current->parent() == nullptr && !current->exactArgs && !current->children().empty()) {
    // The loop ends either without a command word or with one that names no child; repeating the
    // scan tells the two apart.
    if (std::optional<std::size_t> at = findCommandWord(*current, selection.words)) {
      const std::string& word = selection.words[*at];
      selection.error = Error("unknown command " + quoteText(word) + " for " +
                              quoteText(current->path()) + suggestionList(*current, word));
    }
  }
  return selection;
}

}  // namespace skelmar::commandline
