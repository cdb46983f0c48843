#include "commandline/flag.h"

#include "commandline/integer_literal.h"
#include "support/quote.h"

namespace skelmar::commandline {

void Flag::reset() {
  changed = false;
  stringValue = defaultString;
  intValue = defaultInt;
  switchValue = defaultSwitch;
}

std::string flagDisplayName(const Flag& flag) {
  if (flag.shorthand == 0) return "--" + flag.name;
  return std::string("-") + flag.shorthand + ", --" + flag.name;
}

Status assignFlagValue(Flag& flag, std::string_view value) {
  switch (flag.type) {
    case FlagType::String:
      flag.stringValue = value;
      break;
    case FlagType::Int: {
      Result<std::int64_t> number = parseIntegerLiteral(value);
      if (!number) {
        return Error("invalid argument " + quoteText(value) + " for " +
                     quoteText(flagDisplayName(flag)) + " flag: " + number.error().message());
      }
      flag.intValue = *number;
      break;
    }
    case FlagType::Switch: {
      Result<bool> on = parseSwitchLiteral(value);
      if (!on) {
        return Error("invalid argument " + quoteText(value) + " for " +
                     quoteText(flagDisplayName(flag)) + " flag: " + on.error().message());
      }
      flag.switchValue = *on;
      break;
    }
  }
  flag.changed = true;
  return Status::success();
}

}  // namespace skelmar::commandline
