#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "commandline/automatic_commands.h"
#include "commandline/command.h"
#include "commandline/flag.h"
#include "commandline/flag_values.h"

// A command's flags bound to the members of its options struct: each flag's name is written once,
// where it is bound, and the handler reads the filled struct, not flags by name. The binding is
// checked when it is compiled: a member that does not exist or has the wrong type for the flag
// does not compile, and neither does an options struct with a member no flag fills.
namespace skelmar::commandline {

enum class Presence { Optional, Required };

// A flag's texts: its long name, its one-letter shorthand (0 for none) and its help text.
struct FlagNames {
  std::string_view name;
  char shorthand = 0;
  std::string_view help;
};

// One flag bound to one member of `Options`; exactly one of the member pointers is set.
template <class Options>
struct FlagBinding {
  FlagNames names;
  Presence presence = Presence::Optional;
  std::string_view defaultText;
  std::int64_t defaultNumber = 0;
  std::string Options::*text = nullptr;
  std::int64_t Options::*number = nullptr;
  bool Options::*on = nullptr;
};

// A string flag, an integer flag and a switch.
template <class Options>
constexpr FlagBinding<Options> bindFlag(std::string Options::*member, FlagNames names,
                                        std::string_view defaultText = "",
                                        Presence presence = Presence::Optional) {
  return {names, presence, defaultText, 0, member, nullptr, nullptr};
}
template <class Options>
constexpr FlagBinding<Options> bindFlag(std::int64_t Options::*member, FlagNames names,
                                        std::int64_t defaultNumber,
                                        Presence presence = Presence::Optional) {
  return {names, presence, "", defaultNumber, nullptr, member, nullptr};
}
template <class Options>
constexpr FlagBinding<Options> bindFlag(bool Options::*member, FlagNames names) {
  return {names, Presence::Optional, "", 0, nullptr, nullptr, member};
}

namespace binding_detail {

// Converts to any member type, to count the members of an aggregate by initializing it.
struct AnyMember {
  template <class T>
  operator T() const;  // NOLINT: implicit by design; never called
};

template <class T, class... Members>
consteval std::size_t memberCount() {
  if constexpr (requires { T{Members{}..., AnyMember{}}; })
    return memberCount<T, Members..., AnyMember>();
  else
    return sizeof...(Members);
}

template <class Options>
constexpr bool sameMember(const FlagBinding<Options>& a, const FlagBinding<Options>& b) {
  return (a.text != nullptr && a.text == b.text) || (a.number != nullptr && a.number == b.number) ||
         (a.on != nullptr && a.on == b.on);
}

}  // namespace binding_detail

// The flags of a command whose options are `Options`, checked as they are compiled: one flag for
// each member of `Options`, each member bound once, each flag name used once.
template <class Options, std::size_t N>
consteval std::array<FlagBinding<Options>, N> bindFlags(const FlagBinding<Options> (&flags)[N]) {
  static_assert(std::is_aggregate_v<Options>, "a command's options are a plain struct");
  static_assert(binding_detail::memberCount<Options>() == N,
                "every member of a command's options is bound to exactly one flag");
  std::array<FlagBinding<Options>, N> bound{};
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // Not a constant expression: the binding does not compile.
      if (binding_detail::sameMember(flags[i], flags[j])) throw "a member is bound twice";
      if (flags[i].names.name == flags[j].names.name) throw "a flag name is used twice";
    }
    bound[i] = flags[i];
  }
  return bound;
}

// One flag as the command line declares it; its help text is a view of the binding's, a constant.
template <class Options>
Flag declaredFlag(const FlagBinding<Options>& binding) {
  Flag flag;
  flag.name = binding.names.name;
  flag.shorthand = binding.names.shorthand;
  flag.help = Text::constant(binding.names.help);
  flag.required = binding.presence == Presence::Required;
  if (binding.number != nullptr) {
    flag.type = FlagType::Int;
    flag.defaultInt = binding.defaultNumber;
  } else if (binding.on != nullptr) {
    flag.type = FlagType::Switch;
  } else {
    flag.defaultString = binding.defaultText;
  }
  return flag;
}

// The flags as the command line declares them.
template <class Options, std::size_t N>
std::vector<Flag> declaredFlags(const std::array<FlagBinding<Options>, N>& bindings) {
  std::vector<Flag> flags;
  flags.reserve(N);
  for (const FlagBinding<Options>& binding : bindings)
    flags.push_back(declaredFlag(binding));
  return flags;
}

// Adds the flags, as the command line declares them, to `command`.
template <class Options, std::size_t N>
void addDeclaredFlags(const std::array<FlagBinding<Options>, N>& bindings, Command& command) {
  // With room for the help and version switches the framework adds.
  command.reserveFlags(command.flags().size() + N + kAutomaticSwitchCount);
  for (const FlagBinding<Options>& binding : bindings)
    command.addFlag(declaredFlag(binding));
}

// The options as this run's flags give them.
template <class Options, std::size_t N>
Options readOptions(const std::array<FlagBinding<Options>, N>& bindings, const FlagValues& values) {
  Options options{};
  for (const FlagBinding<Options>& binding : bindings) {
    if (binding.text != nullptr) options.*binding.text = values.getString(binding.names.name);
    if (binding.number != nullptr) options.*binding.number = values.getInt(binding.names.name);
    if (binding.on != nullptr) options.*binding.on = values.getSwitch(binding.names.name);
  }
  return options;
}

}  // namespace skelmar::commandline
