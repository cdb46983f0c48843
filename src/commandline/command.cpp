/*
 * Commands form a tree whose parts may come into being on first use. Adding a command's children
 * and preparing its flags can both stay pending; the const readers children() and flags() do that
 * work before they return their list. The lookups findChild, findFlag and findShorthand go through
 * these readers, so they see the finished lists, while addFlag appends directly and starts no
 * preparation.
 */
#include "commandline/command.h"

#include <algorithm>

namespace skelmar::commandline {

Command& Command::addStringFlag(std::string name, char shorthand, std::string def,
                                std::string help) {
  Flag flag;
  flag.name = std::move(name);
  flag.shorthand = shorthand;
  flag.type = FlagType::String;
  flag.defaultString = std::move(def);
  flag.help = std::move(help);
  addFlag(std::move(flag));
  return *this;
}

Command& Command::addIntFlag(std::string name, char shorthand, std::int64_t def, std::string help) {
  Flag flag;
  flag.name = std::move(name);
  flag.shorthand = shorthand;
  flag.type = FlagType::Int;
  flag.defaultInt = def;
  flag.help = std::move(help);
  addFlag(std::move(flag));
  return *this;
}

Command& Command::addSwitch(std::string name, char shorthand, std::string help) {
  Flag flag;
  flag.name = std::move(name);
  flag.shorthand = shorthand;
  flag.type = FlagType::Switch;
  flag.help = std::move(help);
  addFlag(std::move(flag));
  return *this;
}

Command& Command::markRequired(std::string_view name) {
  for (Flag& flag : flags_)
    if (flag.name == name) flag.required = true;
  return *this;
}

Command& Command::addCommand(std::unique_ptr<Command> child) {
  children();  // those waiting to be added come first
  child->parent_ = this;
  children_.push_back(std::move(child));
  Command& added = *children_.back();
  if (prepare_ != nullptr) added.prepareFlagsBelow(prepare_);
  return added;
}

// A second call marks the flags pending again, so `prepare` has to cope with its own earlier work,
// as attachAutomaticSwitches does by skipping names already there.
void Command::prepareFlagsBelow(void (*prepare)(Command&)) {
  prepare_ = prepare;
  flagsPending_ = true;
  // Those not made yet wait from when addCommand adds them.
  for (const std::unique_ptr<Command>& child : children_)
    child->prepareFlagsBelow(prepare);
}

const std::vector<Flag>& Command::flags() const {
  if (flagsPending_) {
    // Cleared before the call: attachAutomaticSwitches reads flags() itself, and with the mark
    // still set the preparation would start again without end.
    flagsPending_ = false;
    // As with children(): the command is a modifiable object that its readers see const.
    prepare_(const_cast<Command&>(*this));
  }
  return flags_;
}

void Command::addChildrenLater(std::function<void(Command&)> add) {
  if (addLater_) {
    // An adder still waiting is wrapped together with the new one: if the first adds a and the
    // second adds b, the children are a, b.
    add = [first = std::move(addLater_), then = std::move(add)](Command& command) {
      first(command);
      then(command);
    };
  }
  addLater_ = std::move(add);
}

const std::vector<std::unique_ptr<Command>>& Command::children() const {
  if (addLater_) {
    // Taken out before it runs, because `add` calls addCommand, which calls children() again and
    // would otherwise start the same function over.
    const std::function<void(Command&)> add = std::move(addLater_);
    addLater_ = nullptr;
    // Every command is made as a modifiable object (addCommand takes it as such); only its
    // readers see it const.
    add(const_cast<Command&>(*this));
  }
  return children_;
}

std::string_view Command::name() const {
  std::string_view u = use;
  return u.substr(0, u.find(' '));
}

std::string Command::path() const {
  std::string text;
  appendPath(text);
  return text;
}

void Command::appendPath(std::string& to) const {
  if (parent_ != nullptr) {
    parent_->appendPath(to);
    to += ' ';
  }
  to += name();
}

const Command* Command::findChild(std::string_view word, bool firstWord) const {
  // The first match wins, so an earlier child's alias beats a later child's name.
  for (const std::unique_ptr<Command>& child : children()) {
    if (child->onlyAsFirstWord && !firstWord) continue;
    if (child->name() == word) return child.get();
    if (std::find(child->aliases.begin(), child->aliases.end(), word) != child->aliases.end())
      return child.get();
  }
  return nullptr;
}

// The returned reference points into the vector, so a later addFlag that makes it grow invalidates
// it.
Flag& Command::addFlag(Flag flag) {
  flags_.push_back(std::move(flag));
  return flags_.back();
}

const Flag* Command::findFlag(std::string_view name) const {
  for (const Flag& flag : flags()) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

const Flag* Command::findShorthand(char letter) const {
  // Zero marks a flag without a letter; searching for it would find the first such flag.
  if (letter == 0) return nullptr;
  for (const Flag& flag : flags()) {
    if (flag.shorthand == letter) return &flag;
  }
  return nullptr;
}

const Command& Command::root() const {
  const Command* top = this;
  while (top->parent_ != nullptr)
    top = top->parent_;
  return *top;
}

}  // namespace skelmar::commandline
