#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "commandline/command.h"
#include "commandline/flag_binding.h"
#include "commands/app.h"

// A command of the program as one declaration beside its handler, in its family's file: its
// texts, argument rule and flags, bound to the members of the options struct its handler reads.
// command_tree.cpp lists the records in their order. A record is a constant, made when the
// program is compiled (constinit): nothing of it is built, allocated or released at run time.
namespace skelmar::commands {

using commandline::bindFlag;
using commandline::bindFlags;
using commandline::Presence;

struct CommandTexts {
  std::string_view use;  // the name, then text shown as is ("get <tid>")
  std::string_view shortText;
  std::string_view longText = {};
  std::optional<std::size_t> exactArgs = std::nullopt;  // none: any number of arguments
  std::array<std::string_view, 2> aliases = {};         // further names; the empty ones are none
};

struct CommandRecord {
  CommandTexts texts;
  // Adds the command's flags to it; none for a command without flags.
  void (*addFlags)(commandline::Command& command) = nullptr;
  // Reads the options from the run's flags and calls the handler; none for a group.
  int (*run)(App& app, commandline::Invocation& in) = nullptr;
};

// A group: texts and children, no handler.
constexpr CommandRecord groupRecord(CommandTexts texts) {
  return {texts, nullptr, nullptr};
}

// A command without flags.
constexpr CommandRecord commandRecord(CommandTexts texts,
                                      int (*handler)(App&, commandline::Invocation&)) {
  return {texts, nullptr, handler};
}

// A command whose flags (`flags`, from bindFlags) fill the options that `handler` reads:
// commandRecord<kFlags, handler>({texts}).
template <const auto& flags, auto handler>
constexpr CommandRecord commandRecord(CommandTexts texts) {
  return {texts,
          [](commandline::Command& command) { commandline::addDeclaredFlags(flags, command); },
          [](App& app, commandline::Invocation& in) {
            return handler(app, commandline::readOptions(flags, in.flags), in);
          }};
}

}  // namespace skelmar::commands
