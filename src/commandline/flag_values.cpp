/*
 * Keeps one value slot for each flag of a command, in the order of the command's flag list, and
 * finds a slot by the flag's position there. Lookups by name go through the command's findFlag
 * first. The typed getters share one check that ends in programmingError, while changed and
 * switchOn answer false for an unknown name.
 */
#include "commandline/flag_values.h"

#include "commandline/command.h"
#include "support/programming_error.h"
#include "support/quote.h"

namespace skelmar::commandline {

FlagValues::FlagValues(const Command& command) : command_(&command) {
  values_.reserve(command.flags().size());
  for (const Flag& flag : command.flags())
    values_.push_back(defaultValue(flag));
}

// The index is the distance of `flag` from the start of the command's flag list, so it must refer
// into that very list; a copy of a Flag gives a meaningless index.
FlagValue& FlagValues::operator[](const Flag& flag) {
  return values_[static_cast<std::size_t>(&flag - command_->flags().data())];
}

const FlagValue& FlagValues::operator[](const Flag& flag) const {
  return values_[static_cast<std::size_t>(&flag - command_->flags().data())];
}

const FlagValue& FlagValues::declared(std::string_view name, FlagType type) const {
  const Flag* flag = command_->findFlag(name);
  if (flag == nullptr || flag->type != type) {
    // Indexed by the number of the FlagType, so the order must follow its enumerators.
    static constexpr std::string_view kTypeNames[] = {"string", "int", "switch"};
    programmingError("command " + quoteText(command_->path()) + " has no " +
                     std::string(kTypeNames[static_cast<int>(type)]) + " flag " +
                     quoteText("--" + std::string(name)));
  }
  return (*this)[*flag];
}

std::string FlagValues::getString(std::string_view name) const {
  return declared(name, FlagType::String).text;
}

std::int64_t FlagValues::getInt(std::string_view name) const {
  return declared(name, FlagType::Int).number;
}

bool FlagValues::getSwitch(std::string_view name) const {
  return declared(name, FlagType::Switch).on;
}

bool FlagValues::changed(std::string_view name) const {
  const Flag* flag = command_->findFlag(name);
  return flag != nullptr && (*this)[*flag].changed;
}

bool FlagValues::switchOn(std::string_view name) const {
  const Flag* flag = command_->findFlag(name);
  return flag != nullptr && flag->type == FlagType::Switch && (*this)[*flag].on;
}

}  // namespace skelmar::commandline
