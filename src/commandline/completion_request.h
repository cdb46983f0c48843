#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "commandline/command.h"
#include "commandline/completion_candidates.h"

namespace skelmar::commandline {

// The hidden command that the completion scripts run: `<program> __complete <words...> <word>`,
// or __completeNoDesc for candidates without descriptions.
inline constexpr std::string_view kCompletionRequest = "__complete";
inline constexpr std::string_view kCompletionRequestNoDesc = "__completeNoDesc";

// The request command, hidden, which only a run's first command word selects. It takes every
// word after it as typed and writes the answer to standard output with status 0, with
// descriptions unless it was called by its second name.
std::unique_ptr<Command> makeCompletionRequestCommand();

// The answer the scripts read: one line per candidate, "value\tdescription" (the first line of
// the description, tabs turned into spaces) or, without descriptions or when the description is
// empty, "value" alone; then a last line ":0" when the shell may offer file names if no candidate
// is offered, else ":1".
std::string formatCompletion(const Completion& completion, bool withDescriptions);

}  // namespace skelmar::commandline
