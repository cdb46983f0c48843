#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commandline/flag.h"
#include "commandline/flag_values.h"
#include "commandline/text.h"
#include "platform/output.h"
#include "support/error.h"

namespace skelmar::commandline {

class Command;

// What a handler gets.
struct Invocation {
  const Command& command;
  const FlagValues& flags;        // the command's flags as this run gave them
  std::vector<std::string> args;  // positional arguments, flags removed, in order
  std::string_view calledAs;      // the word that named the command (its name or an alias)
  platform::Output& out;
  platform::Output& err;
  // Set by a handler that fails the way the framework's own checks fail: the error line and the
  // usage block on standard error, status 1.
  std::optional<Error> error;
};

// Returns the exit status, 0 or 1.
using Handler = std::function<int(Invocation&)>;

// One node of the command tree: the texts, argument rule, handler and flags the program sets,
// and the children in registration order. A tree is built once; a run only reads it. A command's
// children may be added when something first looks at them (addChildrenLater), so that a run
// makes only the part of the tree it looks at; to every reader they are there from the start.
class Command {
 public:
  Text use;  // the name up to the first space, then text shown as is ("get <tid>")
  Text shortText, longText;
  std::string version;
  std::vector<std::string> aliases;      // further names that select the command; never listed
  std::optional<std::size_t> exactArgs;  // the exact-count rule; none = any number
  // The no-arguments rule: a positional word fails with "unknown command "word" for "path"".
  bool noArgs = false;
  Handler handler;  // empty for group commands
  bool hidden = false;
  // The use line in the usage block gets " [flags]" when the command has flags, unless this is
  // set.
  bool plainUseLine = false;
  // The handler gets every word after the command as typed: no flag is parsed, and neither the
  // help switch nor the argument rules apply.
  bool rawWords = false;
  // Set on the help, completion and completion request commands, which the framework attaches
  // (attachAutomaticCommands).
  bool automatic = false;
  // The command exists only in a run whose first command word names it: no other word selects
  // it (the completion request command).
  bool onlyAsFirstWord = false;

  Command() = default;
  explicit Command(Text useLine) : use(std::move(useLine)) {}
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  Command& addStringFlag(std::string name, char shorthand, std::string def, std::string help);
  Command& addIntFlag(std::string name, char shorthand, std::int64_t def, std::string help);
  Command& addSwitch(std::string name, char shorthand, std::string help);
  // Gives the flag of that long name the required mark; a name that is no flag is ignored.
  Command& markRequired(std::string_view name);
  // Appends the child and makes this command its parent; returns the child.
  Command& addCommand(std::unique_ptr<Command> child);
  // `add` adds children (addCommand) when children() is first called; they take their place in
  // the order of the calls, as if added now. `add` may look at the command's other children.
  void addChildrenLater(std::function<void(Command&)> add);
  bool childrenPending() const { return static_cast<bool>(addLater_); }
  // Has `prepare` add its flags to this command and every command below it, those made later
  // too, each when its flags are first read (flags, findFlag, findShorthand), so that a run
  // prepares only the commands whose flags it looks at; to every reader the flags are there from
  // the start. Makes no command.
  void prepareFlagsBelow(void (*prepare)(Command&));
  // Room for that many children and flags in all, so that adding them copies no list.
  void reserveChildren(std::size_t count) { children_.reserve(count); }
  void reserveFlags(std::size_t count) { flags_.reserve(count); }

  std::string_view name() const;  // first word of use
  std::string path() const;       // names from the root, single spaces
  void appendPath(std::string& to) const;  // to += path()
  Command* parent() const { return parent_; }
  // The root of the tree this command is in (itself when it has no parent).
  const Command& root() const;
  // Adds the children that wait to be added first.
  const std::vector<std::unique_ptr<Command>>& children() const;
  // The child that this word names (name or alias, exact), in registration order. A child that
  // only a run's first command word selects is found only when `firstWord` is set.
  const Command* findChild(std::string_view word, bool firstWord = false) const;

  // Prepares the command first (prepareFlagsBelow) when it waits for it.
  const std::vector<Flag>& flags() const;
  Flag& addFlag(Flag flag);
  const Flag* findFlag(std::string_view name) const;
  const Flag* findShorthand(char letter) const;

 private:
  Command* parent_ = nullptr;
  std::vector<std::unique_ptr<Command>> children_;
  // Adds the children not made yet; emptied before it runs.
  mutable std::function<void(Command&)> addLater_;
  void (*prepare_)(Command&) = nullptr;  // see prepareFlagsBelow
  mutable bool flagsPending_ = false;     // prepare_ has not run on this command yet
  std::vector<Flag> flags_;
};

}  // namespace skelmar::commandline
