#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/error.h"

namespace skelmar::commandline {

enum class FlagType { String, Int, Switch };

// One flag of one command: what the program declares, and what this run gave it.
struct Flag {
  std::string name;    // long name, written --name
  char shorthand = 0;  // one letter, written -x; 0 when the flag has none
  FlagType type = FlagType::String;
  std::string defaultString;
  std::int64_t defaultInt = 0;
  bool defaultSwitch = false;
  std::string help;
  bool required = false;
  // Set on the help and version switches, which the framework attaches itself.
  bool automatic = false;

  // Parse state of this run: whether the flag appeared, and its value (the default when not).
  bool changed = false;
  std::string stringValue;
  std::int64_t intValue = 0;
  bool switchValue = false;

  // Back to the state before parsing: not changed, the default as value.
  void reset();
};

// The flag as error messages name it: "-x, --name", or "--name" without a shorthand.
std::string flagDisplayName(const Flag& flag);

// Stores a value typed for the flag and marks it changed, or says why the value is rejected:
// `invalid argument "abc" for "--limit" flag: parsing "abc": invalid syntax`.
// A switch takes the words the framework reads as true or false ("true", "0", "F", ...).
Status assignFlagValue(Flag& flag, std::string_view value);

}  // namespace skelmar::commandline
