/*
 * Turns the text typed for a flag into its stored value. The flag parser calls assignFlagValue at
 * each occurrence of a flag and passes "true" for a switch written without a value.
 */
#include "commandline/flag.h"

#include "commandline/integer_literal.h"
#include "support/quote.h"

namespace skelmar::commandline {

FlagValue defaultValue(const Flag& flag) {
  // The values follow the order of FlagValue's members.
  return FlagValue{false, flag.defaultString, flag.defaultInt, flag.defaultSwitch};
}

std::string flagDisplayName(const Flag& flag) {
  if (flag.shorthand == 0) return "--" + flag.name;
  return std::string("-") + flag.shorthand + ", --" + flag.name;
}

Status assignFlagValue(const Flag& flag, FlagValue& value, std::string_view text) {
  switch (flag.type) {
    case FlagType::String:
      value.text = text;
      break;
    case FlagType::Int: {
      Result<std::int64_t> number = parseIntegerLiteral(text);
      if (!number) {
        return Error("invalid argument " + quoteText(text) + " for " +
                     quoteText(flagDisplayName(flag)) + " flag: " + number.error().message());
      }
      value.number = *number;
      break;
    }
    case FlagType::Switch: {
      Result<bool> on = parseSwitchLiteral(text);
      if (!on) {
        return Error("invalid argument " + quoteText(text) + " for " +
                     quoteText(flagDisplayName(flag)) + " flag: " + on.error().message());
      }
      value.on = *on;
      break;
    }
  }
  // Reached only when the text was accepted: a rejected one leaves the value untouched. A repeated
  // flag overwrites, so "--limit=5 --limit=7" ends as 7.
  value.changed = true;
  return Status::success();
}

}  // namespace skelmar::commandline
