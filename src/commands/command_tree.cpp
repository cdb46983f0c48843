// The command tree of skelmar: the root, then every command record in registration order, each
// group with its commands. The records (texts, argument rule, flags bound to their handler's
// options, the handler) live beside their handlers in the family files; the command-line
// framework derives help, suggestions, completion and the manual from the tree built here.
#include "commands/command_tree.h"

#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "commandline/automatic_commands.h"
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

// One child of the root, with its own children.
struct Registration {
  const CommandRecord* record;
  std::span<const CommandRecord* const> children = {};
};

constexpr const CommandRecord* kMessagesChildren[] = {&messagesListCmd, &messagesGetCmd,
                                                      &messagesSendCmd, &messagesDeleteCmd};
constexpr const CommandRecord* kAppsChildren[] = {&appsListCmd, &appsGetCmd, &appsCreateCmd,
                                                  &appsDeleteCmd};
constexpr const CommandRecord* kDevicesChildren[] = {&devicesListCmd, &devicesGetCmd,
                                                     &devicesDeleteCmd};
constexpr const CommandRecord* kWebhooksChildren[] = {&webhooksListCmd, &webhooksGetCmd,
                                                      &webhooksCreateCmd, &webhooksDeleteCmd};
constexpr const CommandRecord* kApikeysChildren[] = {&apikeysListCmd, &apikeysCreateCmd,
                                                     &apikeysDeleteCmd};
constexpr const CommandRecord* kConfigChildren[] = {&configSetCmd};

// Registration order is what help, suggestions and completion show where they do not sort.
constexpr Registration kRegistrations[] = {
    {&authCmd},
    {&logoutCmd},
    {&profileCmd},
    {&messagesCmd, kMessagesChildren},
    {&appsCmd, kAppsChildren},
    {&devicesCmd, kDevicesChildren},
    {&webhooksCmd, kWebhooksChildren},
    {&apikeysCmd, kApikeysChildren},
    {&configCmd, kConfigChildren},
    {&sendCmd},
};

// The handler of a record, bound to `app`.
commandline::Handler boundHandler(App& app, const CommandRecord& record) {
  return [&app, run = record.run](commandline::Invocation& in) { return run(app, in); };
}

// Runnable from the start, so that help, completion and the manual see the command as the user
// does; running it before bindHandlers() is a fault in the program.
void setUnbound(Command& command) {
  command.handler = [&command](commandline::Invocation&) -> int {
    std::string path = command.path();
    path = path.substr(path.find(' ') + 1);
    programmingError("command \"" + path + "\" ran before its handler was bound");
  };
}

// The command of a record; with `app`, its handler is bound to it here, which costs less at
// start-up than finding each command again afterwards.
std::unique_ptr<Command> makeCommand(const CommandRecord& record, App* app) {
  const CommandTexts& texts = record.texts;
  // The texts are constants: the command views them.
  auto command = std::make_unique<Command>(commandline::Text::constant(texts.use));
  for (std::string_view alias : texts.aliases)
    if (!alias.empty()) command->aliases.emplace_back(alias);
  command->shortText = commandline::Text::constant(texts.shortText);
  command->longText = commandline::Text::constant(texts.longText);
  command->exactArgs = texts.exactArgs;
  if (record.addFlags != nullptr) record.addFlags(*command);
  if (record.run != nullptr && app != nullptr)
    command->handler = boundHandler(*app, record);
  else if (record.run != nullptr)
    setUnbound(*command);
  return command;
}

// Calls `visit` with each registered record and the command built from it.
template <class Visit>
void forEachRecord(Command& root, Visit visit) {
  for (std::size_t i = 0; i < std::size(kRegistrations); ++i) {
    const Registration& registration = kRegistrations[i];
    Command& group = *root.children()[i];
    visit(*registration.record, group);
    for (std::size_t j = 0; j < registration.children.size(); ++j)
      visit(*registration.children[j], *group.children()[j]);
  }
}

}  // namespace

std::unique_ptr<Command> buildProgramCommands(App* app) {
  auto rootCmd = std::make_unique<Command>("skelmar");
  rootCmd->shortText =
      commandline::Text::constant("Skelmar CLI - Manage your notifications from command line");
  rootCmd->longText = commandline::Text::constant(
      "Skelmar CLI is a command-line interface for the Skelmar API.\n"
      "It allows you to send notifications, manage applications, devices, webhooks, and API keys.\n"
      "\n"
      "Get started by authenticating with your API key:\n"
      "  skelmar auth <your-api-key>\n"
      "\n"
      "For more information, visit: " SKELMAR_WEBSITE_URL "/docs/cli");
  rootCmd->version = SKELMAR_VERSION;  // the project version the build sets
  rootCmd->reserveChildren(std::size(kRegistrations) + commandline::kAutomaticCommandCount);
  for (const Registration& registration : kRegistrations) {
    Command& group = rootCmd->addCommand(makeCommand(*registration.record, app));
    // A run makes the commands of a group only when it looks at them.
    if (!registration.children.empty()) {
      group.addChildrenLater([&registration, app](Command& made) {
        made.reserveChildren(registration.children.size());
        for (const CommandRecord* child : registration.children)
          made.addCommand(makeCommand(*child, app));
      });
    }
  }
  return rootCmd;
}

std::unique_ptr<Command> buildCommandTree(App* app) {
  std::unique_ptr<Command> rootCmd = buildProgramCommands(app);
  commandline::attachAutomaticCommands(*rootCmd);
  return rootCmd;
}

void bindHandlers(Command& root, App& app) {
  forEachRecord(root, [&app](const CommandRecord& record, Command& command) {
    if (record.run != nullptr) command.handler = boundHandler(app, record);
  });
}

}  // namespace skelmar::commands
