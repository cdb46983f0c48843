#pragma once

// Help texts of skelmar's commands, byte for byte, shared by the tests of the framework (on the
// program's own tree, handlers recorded) and the end-to-end tests of the program itself.

#include <string>
#include <string_view>

namespace skelmar::testlib {

// The root's usage block up to its command list: the part that stays after an unmatched help
// topic as well as in the root's help.
inline const std::string kRootCommandsUsage =
    "Usage:\n"
    "  skelmar [command]\n"
    "\n"
    "Available Commands:\n"
    "  apikeys      Manage API keys\n"
    "  applications Manage applications\n"
    "  auth         Authenticate with your API key\n"
    "  completion   Generate the autocompletion script for the specified shell\n"
    "  config       Show current configuration\n"
    "  devices      Manage devices\n"
    "  help         Help about any command\n"
    "  logout       Remove stored API key\n"
    "  messages     Manage messages\n"
    "  profile      Show your profile information\n"
    "  send         Quick send a notification (shortcut for 'messages send')\n"
    "  webhooks     Manage webhooks\n";

inline const std::string kRootUsageClosing =
    "\n"
    "Use \"skelmar [command] --help\" for more information about a command.\n";

// The root's usage block after an unmatched help topic: the root was not processed, so it has
// no switches and no "Flags:" section.
inline const std::string kRootUsageWithoutFlags = kRootCommandsUsage + kRootUsageClosing;

// The root's whole help, its long text naming the website.
inline std::string rootHelp(std::string_view website) {
  return "Skelmar CLI is a command-line interface for the Skelmar API.\n"
         "It allows you to send notifications, manage applications, devices, webhooks, and API "
         "keys.\n"
         "\n"
         "Get started by authenticating with your API key:\n"
         "  skelmar auth <your-api-key>\n"
         "\n"
         "For more information, visit: " +
         std::string(website) + "/docs/cli\n\n" + kRootCommandsUsage +
         "\n"
         "Flags:\n"
         "  -h, --help      help for skelmar\n"
         "  -v, --version   version for skelmar\n" +
         kRootUsageClosing;
}

inline const std::string kMessagesUsage =
    "Usage:\n"
    "  skelmar messages [command]\n"
    "\n"
    "Available Commands:\n"
    "  delete      Delete a message\n"
    "  get         Get a specific message\n"
    "  list        List all messages\n"
    "  send        Send a new message/notification\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for messages\n"
    "\n"
    "Use \"skelmar messages [command] --help\" for more information about a command.\n";

inline const std::string kMessagesListUsage =
    "Usage:\n"
    "  skelmar messages list [flags]\n"
    "\n"
    "Flags:\n"
    "      --device string   Filter by device TID\n"
    "  -h, --help            help for list\n"
    "      --limit int       Number of messages to show (default 10)\n"
    "      --sort string     Sort order (asc or desc) (default \"desc\")\n";

inline const std::string kMessagesGetUsage =
    "Usage:\n"
    "  skelmar messages get <tid> [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for get\n";

inline const std::string kSendUsage =
    "Usage:\n"
    "  skelmar send [flags]\n"
    "\n"
    "Flags:\n"
    "  -a, --application string   Application TID\n"
    "  -d, --device string        Device TID (use 'all' for all devices)\n"
    "  -h, --help                 help for send\n"
    "  -m, --message string       Message content (required)\n"
    "  -t, --title string         Message title (required)\n";

inline const std::string kConfigSetUsage =
    "Usage:\n"
    "  skelmar config set <key> <value> [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for set\n";

}  // namespace skelmar::testlib
