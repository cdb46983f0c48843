// Every command of skelmar as data: one row per command, in registration order, with its parent,
// texts, argument rule, handler and flags. The command-line framework derives help, suggestions,
// completion and the manual from the tree built here; the handlers meet the run's App only when
// bindHandlers() binds them, so nothing here needs a configuration or a client.
#include "commands/command_tree.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/account.h"
#include "commands/apikeys.h"
#include "commands/applications.h"
#include "commands/devices.h"
#include "commands/messages.h"
#include "commands/send.h"
#include "commands/webhooks.h"
#include "support/programming_error.h"

namespace skelmar::commands {
namespace {

using commandline::Command;
using commandline::FlagType;
using HandlerFunction = int (*)(App&, commandline::Invocation&);

struct FlagRow {
  std::string_view name;
  char shorthand;
  FlagType type;
  std::string_view defaultString;
  std::int64_t defaultInt;
  std::string_view help;
  bool required;
};

struct CommandRow {
  std::string_view parent;  // the parent's path below the root; empty for the root's children
  std::string_view use;
  std::vector<std::string_view> aliases;
  std::string_view shortText;
  std::string_view longText;
  std::optional<std::size_t> exactArgs;
  HandlerFunction handler;  // null for a group
  std::span<const FlagRow> flags;
};

constexpr std::string_view kWebsite = SKELMAR_WEBSITE_URL;

const std::string kRootLongText =
    "Skelmar CLI is a command-line interface for the Skelmar API.\n"
    "It allows you to send notifications, manage applications, devices, webhooks, and API keys.\n"
    "\n"
    "Get started by authenticating with your API key:\n"
    "  skelmar auth <your-api-key>\n"
    "\n"
    "For more information, visit: " +
    std::string(kWebsite) + "/docs/cli";

const std::string kAuthLongText =
    "Authenticate with your Skelmar API key.\n"
    "Your API key can be found in your Skelmar dashboard at " +
    std::string(kWebsite) + "/account/apikeys";

// clang-format off
constexpr FlagRow kSendFlags[] = {
    {"title", 't', FlagType::String, "", 0, "Message title (required)", true},
    {"message", 'm', FlagType::String, "", 0, "Message content (required)", true},
    {"application", 'a', FlagType::String, "", 0, "Application TID", false},
    {"device", 'd', FlagType::String, "", 0, "Device TID (use 'all' for all devices)", false},
};
constexpr FlagRow kMessagesListFlags[] = {
    {"limit", 0, FlagType::Int, "", 10, "Number of messages to show", false},
    {"sort", 0, FlagType::String, "desc", 0, "Sort order (asc or desc)", false},
    {"device", 0, FlagType::String, "", 0, "Filter by device TID", false},
};
constexpr FlagRow kAppsCreateFlags[] = {
    {"name", 'n', FlagType::String, "", 0, "Application name (required)", true},
    {"color", 'c', FlagType::String, "#3B82F6", 0, "Application color (hex)", false},
};
constexpr FlagRow kWebhooksCreateFlags[] = {
    {"name", 'n', FlagType::String, "", 0, "Webhook name (required)", true},
    {"message", 'm', FlagType::String, "*", 0,
     "Message template (use * for full JSON or %path% for specific fields)", false},
    {"application", 'a', FlagType::String, "", 0, "Application TID", false},
    {"device", 'd', FlagType::String, "", 0, "Device TID (use 'all' for all devices)", false},
};
constexpr FlagRow kApikeysCreateFlags[] = {
    {"name", 'n', FlagType::String, "", 0, "API key name (required)", true},
};
// clang-format on

const std::vector<CommandRow>& commandRows() {
  // clang-format off
  static const std::vector<CommandRow> rows = {
      {"", "auth <api-key>", {}, "Authenticate with your API key", kAuthLongText, 1, authCommand, {}},
      {"", "logout", {}, "Remove stored API key", "", {}, logoutCommand, {}},
      {"", "profile", {}, "Show your profile information", "", {}, profileCommand, {}},

      {"", "messages", {}, "Manage messages", "", {}, nullptr, {}},
      {"messages", "list", {}, "List all messages", "", {}, messagesListCommand, kMessagesListFlags},
      {"messages", "get <tid>", {}, "Get a specific message", "", 1, messagesGetCommand, {}},
      {"messages", "send", {}, "Send a new message/notification", "", {}, messagesSendCommand, kSendFlags},
      {"messages", "delete <tid>", {}, "Delete a message", "", 1, messagesDeleteCommand, {}},

      {"", "applications", {"apps"}, "Manage applications", "", {}, nullptr, {}},
      {"applications", "list", {}, "List all applications", "", {}, appsListCommand, {}},
      {"applications", "get <tid>", {}, "Get a specific application", "", 1, appsGetCommand, {}},
      {"applications", "create", {}, "Create a new application", "", {}, appsCreateCommand, kAppsCreateFlags},
      {"applications", "delete <tid>", {}, "Delete an application", "", 1, appsDeleteCommand, {}},

      {"", "devices", {}, "Manage devices", "", {}, nullptr, {}},
      {"devices", "list", {}, "List all devices", "", {}, devicesListCommand, {}},
      {"devices", "get <tid>", {}, "Get a specific device", "", 1, devicesGetCommand, {}},
      {"devices", "delete <tid>", {}, "Delete a device", "", 1, devicesDeleteCommand, {}},

      {"", "webhooks", {}, "Manage webhooks", "", {}, nullptr, {}},
      {"webhooks", "list", {}, "List all webhooks", "", {}, webhooksListCommand, {}},
      {"webhooks", "get <tid>", {}, "Get a specific webhook", "", 1, webhooksGetCommand, {}},
      {"webhooks", "create", {}, "Create a new webhook", "", {}, webhooksCreateCommand, kWebhooksCreateFlags},
      {"webhooks", "delete <tid>", {}, "Delete a webhook", "", 1, webhooksDeleteCommand, {}},

      {"", "apikeys", {"keys"}, "Manage API keys", "", {}, nullptr, {}},
      {"apikeys", "list", {}, "List all API keys", "", {}, apikeysListCommand, {}},
      {"apikeys", "create", {}, "Create a new API key", "", {}, apikeysCreateCommand, kApikeysCreateFlags},
      {"apikeys", "delete <tid>", {}, "Delete an API key", "", 1, apikeysDeleteCommand, {}},

      {"", "config", {}, "Show current configuration", "", {}, configCommand, {}},
      {"config", "set <key> <value>", {}, "Set a configuration value", "", 2, configSetCommand, {}},
      {"", "send", {}, "Quick send a notification (shortcut for 'messages send')", "", {},
       messagesSendCommand, kSendFlags},
  };
  // clang-format on
  return rows;
}

Command* findByPath(Command& root, std::string_view path) {
  Command* current = &root;
  while (!path.empty()) {
    std::string_view name = path.substr(0, path.find(' '));
    path.remove_prefix(std::min(path.size(), name.size() + 1));
    Command* next = nullptr;
    for (const auto& child : current->children())
      if (child->name() == name) next = child.get();
    if (next == nullptr) return nullptr;
    current = next;
  }
  return current;
}

// The path of the command a row adds, below the root.
std::string rowPath(const CommandRow& row) {
  const std::string_view name = row.use.substr(0, row.use.find(' '));
  return row.parent.empty() ? std::string(name) : std::string(row.parent) + " " + std::string(name);
}

// The handler of a row, bound to `app`.
commandline::Handler boundHandler(App& app, HandlerFunction fn) {
  return [&app, fn](commandline::Invocation& in) { return fn(app, in); };
}

std::unique_ptr<Command> makeCommand(const CommandRow& row, App* app) {
  auto cmd = std::make_unique<Command>();
  cmd->use = row.use;
  cmd->aliases.assign(row.aliases.begin(), row.aliases.end());
  cmd->shortText = row.shortText;
  cmd->longText = row.longText;
  cmd->exactArgs = row.exactArgs;
  // Runnable from the start, so that help, completion and the manual see the command as the user
  // does; running it before bindHandlers() is a fault in the program.
  if (row.handler != nullptr && app != nullptr) {
    cmd->handler = boundHandler(*app, row.handler);
  } else if (row.handler != nullptr) {
    cmd->handler = [path = rowPath(row)](commandline::Invocation&) -> int {
      programmingError("command \"" + path + "\" ran before its handler was bound");
    };
  }
  for (const FlagRow& f : row.flags) {
    if (f.type == FlagType::Int)
      cmd->addIntFlag(std::string(f.name), f.shorthand, f.defaultInt, std::string(f.help));
    else if (f.type == FlagType::Switch)
      cmd->addSwitch(std::string(f.name), f.shorthand, std::string(f.help));
    else
      cmd->addStringFlag(std::string(f.name), f.shorthand, std::string(f.defaultString),
                         std::string(f.help));
  }
  for (const FlagRow& f : row.flags)
    if (f.required) cmd->markRequired(f.name);
  return cmd;
}

}  // namespace

std::unique_ptr<Command> buildCommandTree(App* app) {
  auto rootCmd = std::make_unique<Command>();
  rootCmd->use = "skelmar";
  rootCmd->shortText = "Skelmar CLI - Manage your notifications from command line";
  rootCmd->longText = kRootLongText;
  rootCmd->version = SKELMAR_VERSION;  // the project version the build sets
  for (const CommandRow& row : commandRows())
    findByPath(*rootCmd, row.parent)->addCommand(makeCommand(row, app));
  return rootCmd;
}

void bindHandlers(Command& root, App& app) {
  for (const CommandRow& row : commandRows()) {
    if (row.handler == nullptr) continue;
    Command* command = findByPath(root, rowPath(row));
    if (command == nullptr) programmingError("no command \"" + rowPath(row) + "\" to bind");
    command->handler = boundHandler(app, row.handler);
  }
}

}  // namespace skelmar::commands
