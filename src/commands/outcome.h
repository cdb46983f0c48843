#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "commands/app.h"
#include "json/document.h"
#include "json/list_stream.h"
#include "json/writer.h"
#include "platform/output.h"

// What every handler does when something fails, and the request-and-decode step they share.
namespace skelmar::commands {

// Prints the line and a line end, and gives the failure status.
int fail(platform::Output& out, std::string_view line);

// A GET whose reply is a list of objects (null: an empty list), read as it arrives: its entries
// go to `entries` (to be thrown away unless this succeeds). On a request or decode failure prints
// "Error: %v" or "Error parsing response: %v" and gives nothing; else the number of entries.
std::optional<std::size_t> requestList(App& app, platform::Output& out, std::string_view path,
                                       json::ChosenMembers& entries);

}  // namespace skelmar::commands
