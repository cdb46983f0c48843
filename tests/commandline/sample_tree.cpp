#include "sample_tree.h"

#include <utility>

#include "commandline/execute.h"
#include "platform/output.h"

namespace skelmar::commandline::testing {
namespace {

Command& leaf(Command& parent, std::string use, std::string shortText, Recorder& recorder,
              std::optional<std::size_t> exactArgs = std::nullopt) {
  auto command = std::make_unique<Command>(std::move(use));
  command->shortText = std::move(shortText);
  command->handler = recorder.handler();
  command->exactArgs = exactArgs;
  return parent.addCommand(std::move(command));
}

Command& group(Command& parent, std::string use, std::string shortText,
               std::vector<std::string> aliases = {}) {
  auto command = std::make_unique<Command>(std::move(use));
  command->shortText = std::move(shortText);
  command->aliases = std::move(aliases);
  return parent.addCommand(std::move(command));
}

void addSendFlags(Command& send) {
  send.addStringFlag("title", 't', "", "Message title (required)")
      .addStringFlag("message", 'm', "", "Message content (required)")
      .addStringFlag("application", 'a', "", "Application TID")
      .addStringFlag("device", 'd', "", "Device TID (use 'all' for all devices)")
      .markRequired("title")
      .markRequired("message");
}

}  // namespace

Handler Recorder::handler() {
  return [this](Invocation& invocation) {
    Call call{invocation.command.path(), invocation.args, {}, {}};
    for (const Flag& flag : invocation.command.flags()) {
      switch (flag.type) {
        case FlagType::String:
          call.flags[flag.name] = invocation.command.getString(flag.name);
          break;
        case FlagType::Int:
          call.flags[flag.name] = std::to_string(invocation.command.getInt(flag.name));
          break;
        case FlagType::Switch:
          call.flags[flag.name] = invocation.command.getSwitch(flag.name) ? "true" : "false";
          break;
      }
      if (flag.changed) call.changed.push_back(flag.name);
    }
    calls.push_back(std::move(call));
    return status;
  };
}

std::unique_ptr<Command> buildSampleTree(Recorder& recorder) {
  auto root = std::make_unique<Command>("skelmar");
  root->shortText = "Skelmar CLI - Manage your notifications from command line";
  root->version = "1.0.0";
  root->longText =
      "Skelmar CLI is a command-line interface for the Skelmar API.\n"
      "It allows you to send notifications, manage applications, devices, webhooks, and API "
      "keys.\n"
      "\n"
      "Get started by authenticating with your API key:\n"
      "  skelmar auth <your-api-key>\n"
      "\n"
      "For more information, visit: https://skelmar.example/docs/cli";

  Command& auth = leaf(*root, "auth <api-key>", "Authenticate with your API key", recorder, 1);
  auth.longText = "Authenticate with your API key.\nCreate one at https://skelmar.example/keys";
  leaf(*root, "logout", "Remove stored API key", recorder);
  leaf(*root, "profile", "Show your profile information", recorder);

  Command& messages = group(*root, "messages", "Manage messages");
  leaf(messages, "list", "List all messages", recorder)
      .addIntFlag("limit", 0, 10, "Number of messages to show")
      .addStringFlag("sort", 0, "desc", "Sort order (asc or desc)")
      .addStringFlag("device", 0, "", "Filter by device TID");
  leaf(messages, "get <tid>", "Get a specific message", recorder, 1);
  addSendFlags(leaf(messages, "send", "Send a new message/notification", recorder));
  leaf(messages, "delete <tid>", "Delete a message", recorder, 1);

  Command& apps = group(*root, "applications", "Manage applications", {"apps"});
  leaf(apps, "list", "List all applications", recorder);
  leaf(apps, "get <tid>", "Get a specific application", recorder, 1);
  leaf(apps, "create", "Create a new application", recorder)
      .addStringFlag("name", 'n', "", "Application name")
      .addStringFlag("color", 'c', "#3B82F6", "Application color");
  leaf(apps, "delete <tid>", "Delete an application", recorder, 1);

  Command& devices = group(*root, "devices", "Manage devices");
  leaf(devices, "list", "List all devices", recorder);
  leaf(devices, "get <tid>", "Get a specific device", recorder, 1);
  leaf(devices, "delete <tid>", "Delete a device", recorder, 1);

  Command& webhooks = group(*root, "webhooks", "Manage webhooks");
  leaf(webhooks, "list", "List all webhooks", recorder);
  leaf(webhooks, "get <tid>", "Get a specific webhook", recorder, 1);
  leaf(webhooks, "create", "Create a new webhook", recorder)
      .addStringFlag("name", 'n', "", "Webhook name")
      .addStringFlag("message", 'm', "*", "Message template")
      .addStringFlag("application", 'a', "", "Application TID")
      .addStringFlag("device", 'd', "", "Device TID");
  leaf(webhooks, "delete <tid>", "Delete a webhook", recorder, 1);

  Command& apikeys = group(*root, "apikeys", "Manage API keys", {"keys"});
  leaf(apikeys, "list", "List all API keys", recorder);
  leaf(apikeys, "create", "Create a new API key", recorder)
      .addStringFlag("name", 'n', "", "Key name");
  leaf(apikeys, "delete <tid>", "Delete an API key", recorder, 1);

  Command& config = leaf(*root, "config", "Show current configuration", recorder);
  leaf(config, "set <key> <value>", "Set a configuration value", recorder, 2);

  addSendFlags(
      leaf(*root, "send", "Quick send a notification (shortcut for 'messages send')", recorder));
  return root;
}

RunResult runCommandLine(Command& root, std::vector<std::string> args) {
  platform::StringOutput out;
  platform::StringOutput err;
  RunResult result;
  result.status = execute(root, std::move(args), out, err);
  result.out = out.text();
  result.err = err.text();
  return result;
}

RunResult runSampleTree(std::unique_ptr<Command>& root, Recorder& recorder,
                        std::vector<std::string> args) {
  root = buildSampleTree(recorder);
  return runCommandLine(*root, std::move(args));
}

}  // namespace skelmar::commandline::testing
