#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commandline/flag.h"

namespace skelmar::commandline {

class Command;

// The flags of one command as one run gave them: a value for each of the command's flags, in
// their order, the default until parsing sets it. The command itself never changes.
class FlagValues {
 public:
  explicit FlagValues(const Command& command);

  const Command& command() const { return *command_; }
  // The value of a flag of the command (by its place among the command's flags).
  FlagValue& operator[](const Flag& flag);
  const FlagValue& operator[](const Flag& flag) const;

  // Values by long name. A name that is no flag of this type is a fault in the program, not an
  // empty value: it stops the program with a message naming the flag and the command.
  std::string getString(std::string_view name) const;
  std::int64_t getInt(std::string_view name) const;
  bool getSwitch(std::string_view name) const;
  bool changed(std::string_view name) const;
  // Whether the switch of that name is on; false for a name that is no switch of the command.
  bool switchOn(std::string_view name) const;

 private:
  const FlagValue& declared(std::string_view name, FlagType type) const;

  const Command* command_;
  std::vector<FlagValue> values_;
};

}  // namespace skelmar::commandline
