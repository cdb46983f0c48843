#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commandline/command.h"
#include "commandline/flag_binding.h"
#include "commands/app.h"

// A command of the program as one declaration beside its handler, in its family's file: its
// texts, argument rule and flags, bound to the members of the options struct its handler reads.
// command_tree.cpp lists the records in their order.
namespace skelmar::commands {

using commandline::bindFlag;
using commandline::bindFlags;
using commandline::Presence;

struct CommandTexts {
  std::string_view use;  // the name, then text shown as is ("get <tid>")
  std::string_view shortText;
  std::string longText = {};
  std::optional<std::size_t> exactArgs = std::nullopt;  // none: any number of arguments
  std::vector<std::string> aliases = {};
};

struct CommandRecord {
  CommandTexts texts;
  std::vector<commandline::Flag> flags;
  // Reads the options from the run's flags and calls the handler; empty for a group.
  std::function<int(App&, commandline::Invocation&)> run;
};

// A group: texts and children, no handler.
inline CommandRecord groupRecord(CommandTexts texts) {
  return {std::move(texts), {}, {}};
}

// A command without flags.
inline CommandRecord commandRecord(CommandTexts texts,
                                   int (*handler)(App&, commandline::Invocation&)) {
  return {std::move(texts), {}, handler};
}

// A command whose flags fill `Options` (bindFlags), for a handler that reads them from there.
template <class Options, std::size_t N>
CommandRecord commandRecord(CommandTexts texts,
                            const std::array<commandline::FlagBinding<Options>, N>& flags,
                            int (*handler)(App&, const Options&, commandline::Invocation&)) {
  return {std::move(texts), commandline::declaredFlags(flags),
          [flags, handler](App& app, commandline::Invocation& in) {
            return handler(app, commandline::readOptions(flags, in.flags), in);
          }};
}

}  // namespace skelmar::commands
