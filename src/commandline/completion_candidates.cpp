/*
 * Works out what the shell can offer for the last word of an unfinished command line.
 * completeCommandLine sets that word aside, lets the words before it select a command and parses
 * their flags; completeFor then picks the kind of candidates, and addChildren and addFlags collect
 * those that begin with the word. The checks in completeFor run in order of precedence, so moving
 * one changes what is offered.
 */
#include "commandline/completion_candidates.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "commandline/automatic_commands.h"
#include "commandline/flag_parser.h"
#include "commandline/listing.h"
#include "commandline/selection.h"

namespace skelmar::commandline {
namespace {

// The mark is needed beside the name: a program's own `help` or `completion` command is completed
// like any other.
bool isFramework(const Command& command, std::string_view name) {
  return command.automatic && command.name() == name;
}

// Whether the command is the framework's `completion` or one of its shell commands.
bool isBelowCompletion(const Command& command) {
  // The shell commands do not carry the automatic mark themselves, so they are recognised by an
  // ancestor that does.
  for (const Command* c = &command; c != nullptr; c = c->parent()) {
    if (isFramework(*c, "completion")) return true;
  }
  return false;
}

void addChildren(const Command& command, std::string_view word, std::vector<Candidate>& out) {
  std::vector<const Command*> children;
  for (const std::unique_ptr<Command>& child : command.children()) {
    if (isListed(*child) && child->name().starts_with(word)) children.push_back(child.get());
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const Command* a, const Command* b) { return a->name() < b->name(); });
  for (const Command* child : children)
    out.push_back({std::string(child->name()), child->shortText.str()});
}

// The "--name" and "-x" forms of the flags not typed yet, by long name, each where it begins
// with the word. Gives whether any form was added.
bool addFlags(const Command& command, const FlagValues& typed, std::string_view word,
              bool requiredOnly, std::vector<Candidate>& out) {
  std::vector<const Flag*> flags;
  for (const Flag& flag : command.flags()) {
    if (!typed[flag].changed && (flag.required || !requiredOnly)) flags.push_back(&flag);
  }
  std::stable_sort(flags.begin(), flags.end(),
                   [](const Flag* a, const Flag* b) { return a->name < b->name; });
  // The list may already hold other candidates, so the result compares sizes instead of testing
  // for an empty list.
  const std::size_t before = out.size();
  for (const Flag* flag : flags) {
    std::string longForm = "--" + flag->name;
    // For a flag title with the letter t, the word "-" fits both "--title" and "-t", "--t" only
    // the first, and "-t" only the second.
    if (longForm.starts_with(word)) out.push_back({std::move(longForm), flag->help.str()});
    if (flag->shorthand == 0) continue;
    std::string shortForm = {'-', flag->shorthand};
    if (shortForm.starts_with(word)) out.push_back({std::move(shortForm), flag->help.str()});
  }
  return out.size() > before;
}

Completion nothing(bool filesAllowed) {
  return Completion{{}, filesAllowed};
}

Completion completeFor(const Command& root, const Command& command, const UnfinishedFlags& typed,
                       const std::string& word) {
  if (typed.values.switchOn("help") ||
      (!command.version.empty() && typed.values.switchOn("version"))) {
    return nothing(false);
  }
  const bool flagWithValue = word.size() > 1 && word[0] == '-' && word.find('=') != word.npos;
  if (typed.missingValue || flagWithValue || typed.endOfFlags) return nothing(true);

  Completion completion;
  if (word.starts_with("-")) {
    // A first pass that returns false has added nothing, so the second pass over all flags cannot
    // offer one twice.
    if (!addFlags(command, typed.values, word, true, completion.candidates)) {
      addFlags(command, typed.values, word, false, completion.candidates);
    }
    completion.filesAllowed = false;
    return completion;
  }
  if (isFramework(command, "help")) {
    // The words after `help` are its positional arguments, so they are looked up from the root as
    // a command path of their own.
    Selection topic = selectCommand(root, typed.positional, true);
    if (topic.error) return nothing(true);
    addChildren(*topic.command, word, completion.candidates);
    completion.filesAllowed = !hasListedChildren(*topic.command);
    return completion;
  }
  if (typed.positional.empty()) addChildren(command, word, completion.candidates);
  // The word does not begin with "-" here, while both flag forms do, so required flags are added
  // only when the word is empty.
  addFlags(command, typed.values, word, true, completion.candidates);
  completion.filesAllowed = !hasListedChildren(command);
  return completion;
}

}  // namespace

Completion completeCommandLine(const Command& root, std::vector<std::string> words) {
  std::string word;
  if (!words.empty()) {
    // The word being completed must not take part in selecting the command; when there are no
    // words it stays empty.
    word = std::move(words.back());
    words.pop_back();
  }
  // The words are those of a run whose first command word named the request command.
  Selection selection = selectCommand(root, std::move(words), true);
  if (selection.error) return nothing(true);
  const Command& command = *selection.command;
  Result<UnfinishedFlags> typed = parseUnfinishedFlags(command, selection.words);
  if (!typed) return nothing(true);
  Completion completion = completeFor(root, command, *typed, word);
  // Applied last, so that it overrides what completeFor decided from the children.
  if (isBelowCompletion(command)) completion.filesAllowed = false;
  return completion;
}

}  // namespace skelmar::commandline
