#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "commandline/text.h"
#include "support/error.h"

namespace skelmar::commandline {

enum class FlagType { String, Int, Switch };

// One flag of one command, as the program declares it.
struct Flag {
  std::string name;    // long name, written --name
  char shorthand = 0;  // one letter, written -x; 0 when the flag has none
  FlagType type = FlagType::String;
  std::string defaultString;
  std::int64_t defaultInt = 0;
  bool defaultSwitch = false;
  Text help;
  bool required = false;
  // Set on the help and version switches, which the framework attaches itself.
  bool automatic = false;
};

// What one run gave one flag: whether it appeared, and its value (the default when it did not).
struct FlagValue {
  bool changed = false;
  std::string text;
  std::int64_t number = 0;
  bool on = false;
};

// The flag's value before parsing: not changed, the default.
FlagValue defaultValue(const Flag& flag);

// The flag as error messages name it: "-x, --name", or "--name" without a shorthand.
std::string flagDisplayName(const Flag& flag);

// Stores a value typed for the flag and marks it changed, or says why the value is rejected:
// `invalid argument "abc" for "--limit" flag: parsing "abc": invalid syntax`.
// A switch takes the words the framework reads as true or false ("true", "0", "F", ...).
Status assignFlagValue(const Flag& flag, FlagValue& value, std::string_view text);

}  // namespace skelmar::commandline
