#pragma once

// The command tree the command-line fuzzer runs: for now a stand-in shaped like the program's
// (groups with aliases, leaves with exact-count rules, string and integer flags with shorthands,
// defaults and required marks, a runnable group with a child). The fuzzer replaces every handler,
// so the handlers set here never run.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "commandline/command.h"

namespace skelmar::fuzzing {

inline std::unique_ptr<commandline::Command> buildCliTree() {
  using commandline::Command;
  const commandline::Handler handler = [](commandline::Invocation&) { return 0; };
  auto add = [&](Command& parent, std::string use, std::string shortText,
                 std::optional<std::size_t> exactArgs = std::nullopt,
                 bool runnable = true) -> Command& {
    auto command = std::make_unique<Command>(std::move(use));
    command->shortText = std::move(shortText);
    command->exactArgs = exactArgs;
    if (runnable) command->handler = handler;
    return parent.addCommand(std::move(command));
  };
  auto sendFlags = [](Command& send) {
    send.addStringFlag("title", 't', "", "Message title (required)")
        .addStringFlag("message", 'm', "", "Message content (required)")
        .addStringFlag("application", 'a', "", "Application TID")
        .addStringFlag("device", 'd', "", "Device TID (use 'all' for all devices)")
        .markRequired("title")
        .markRequired("message");
  };

  auto root = std::make_unique<Command>("skelmar");
  root->shortText = "Skelmar CLI - Manage your notifications from command line";
  root->longText = "Skelmar CLI is a command-line interface for the Skelmar API.\n\nMore text.";
  root->version = "1.0.0";
  add(*root, "auth <api-key>", "Authenticate with your API key", 1);
  add(*root, "logout", "Remove stored API key");
  add(*root, "profile", "Show your profile information");
  Command& messages = add(*root, "messages", "Manage messages", std::nullopt, false);
  add(messages, "list", "List all messages")
      .addIntFlag("limit", 0, 10, "Number of messages to show")
      .addStringFlag("sort", 0, "desc", "Sort order (asc or desc)")
      .addStringFlag("device", 0, "", "Filter by device TID");
  add(messages, "get <tid>", "Get a specific message", 1);
  sendFlags(add(messages, "send", "Send a new message/notification"));
  add(messages, "delete <tid>", "Delete a message", 1);
  Command& apps = add(*root, "applications", "Manage applications", std::nullopt, false);
  apps.aliases = {"apps"};
  add(apps, "list", "List all applications");
  add(apps, "create", "Create a new application")
      .addStringFlag("name", 'n', "", "Application name")
      .addStringFlag("color", 'c', "#3B82F6", "Application color");
  add(apps, "delete <tid>", "Delete an application", 1);
  Command& keys = add(*root, "apikeys", "Manage API keys", std::nullopt, false);
  keys.aliases = {"keys"};
  add(keys, "list", "List all API keys")
      .addIntFlag("page", 'p', 1, "Page")
      .addSwitch("all", 'A', "All");
  Command& config = add(*root, "config", "Show current configuration");
  add(config, "set <key> <value>", "Set a configuration value", 2);
  sendFlags(add(*root, "send", "Quick send a notification (shortcut for 'messages send')"));
  return root;
}

}  // namespace skelmar::fuzzing
