#pragma once

#include "commandline/command.h"
#include "commands/app.h"

// Browsing and deleting messages (sending is in send.h).
namespace skelmar::commands {

int messagesListCommand(App& app, commandline::Invocation& in);
int messagesGetCommand(App& app, commandline::Invocation& in);
int messagesDeleteCommand(App& app, commandline::Invocation& in);

// The list request's path: limit and sort always, the device filter last when given.
std::string messagesListPath(std::int64_t limit, std::string_view sort, std::string_view device);

}  // namespace skelmar::commands
