/*
 * Decides which commands are offered to the user. isAvailable and hasAvailableChildren call each
 * other down the tree, so a command without a handler counts only when a descendant can be run,
 * and a hidden command also cuts off what lies below it.
 */
#include "commandline/listing.h"

#include <algorithm>

namespace skelmar::commandline {

bool isAvailable(const Command& command) {
  if (command.hidden) return false;
  if (command.automatic && command.name() == "help") return false;
  return static_cast<bool>(command.handler) || hasAvailableChildren(command);
}

bool hasAvailableChildren(const Command& command) {
  return std::any_of(command.children().begin(), command.children().end(),
                     [](const std::unique_ptr<Command>& child) { return isAvailable(*child); });
}

bool isListed(const Command& command) {
  // The name alone suffices, even for a hidden command.
  return isAvailable(command) || command.name() == "help";
}

bool hasListedChildren(const Command& command) {
  return std::any_of(command.children().begin(), command.children().end(),
                     [](const std::unique_ptr<Command>& child) { return isListed(*child); });
}

}  // namespace skelmar::commandline
