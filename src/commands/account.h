#pragma once

#include "commandline/command.h"
#include "commands/app.h"

// The account and configuration commands: auth, logout, profile, config, config set.
namespace skelmar::commands {

int authCommand(App& app, commandline::Invocation& in);
int logoutCommand(App& app, commandline::Invocation& in);
int profileCommand(App& app, commandline::Invocation& in);
int configCommand(App& app, commandline::Invocation& in);
int configSetCommand(App& app, commandline::Invocation& in);

// How `config` shows a stored key: the first 8 bytes, "..." and the last 4 for a key of 12 bytes
// or more; a shorter key would show whole or nearly so and is hidden entirely.
std::string maskedKey(std::string_view key);

}  // namespace skelmar::commands
