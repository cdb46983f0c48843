#include "commandline/command.h"

#include <algorithm>
#include <utility>

#include "support/programming_error.h"
#include "support/quote.h"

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
  if (Flag* flag = findFlag(name)) flag->required = true;
  return *this;
}

Command& Command::addCommand(std::unique_ptr<Command> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

std::string_view Command::name() const {
  std::string_view u = use;
  return u.substr(0, u.find(' '));
}

std::string Command::path() const {
  if (parent_ == nullptr) return std::string(name());
  return parent_->path() + " " + std::string(name());
}

Command* Command::findChild(std::string_view word) const {
  for (const std::unique_ptr<Command>& child : children_) {
    if (child->name() == word) return child.get();
    if (std::find(child->aliases.begin(), child->aliases.end(), word) != child->aliases.end())
      return child.get();
  }
  return nullptr;
}

Flag& Command::addFlag(Flag flag) {
  flag.reset();
  flags_.push_back(std::move(flag));
  return flags_.back();
}

Flag* Command::findFlag(std::string_view name) {
  return const_cast<Flag*>(std::as_const(*this).findFlag(name));
}

const Flag* Command::findFlag(std::string_view name) const {
  for (const Flag& flag : flags_) {
    if (flag.name == name) return &flag;
  }
  return nullptr;
}

Flag* Command::findShorthand(char letter) {
  return const_cast<Flag*>(std::as_const(*this).findShorthand(letter));
}

const Flag* Command::findShorthand(char letter) const {
  if (letter == 0) return nullptr;
  for (const Flag& flag : flags_) {
    if (flag.shorthand == letter) return &flag;
  }
  return nullptr;
}

const Flag& Command::declaredFlag(std::string_view name, FlagType type) const {
  const Flag* flag = findFlag(name);
  if (flag == nullptr || flag->type != type) {
    static constexpr std::string_view kTypeNames[] = {"string", "int", "switch"};
    programmingError("command " + quoteText(path()) + " has no " +
                     std::string(kTypeNames[static_cast<int>(type)]) + " flag " +
                     quoteText("--" + std::string(name)));
  }
  return *flag;
}

std::string Command::getString(std::string_view name) const {
  return declaredFlag(name, FlagType::String).stringValue;
}

std::int64_t Command::getInt(std::string_view name) const {
  return declaredFlag(name, FlagType::Int).intValue;
}

bool Command::getSwitch(std::string_view name) const {
  return declaredFlag(name, FlagType::Switch).switchValue;
}

Command& Command::root() {
  Command* top = this;
  while (top->parent_ != nullptr)
    top = top->parent_;
  return *top;
}

}  // namespace skelmar::commandline
