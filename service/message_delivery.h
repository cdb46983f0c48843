#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/reply.h"
#include "service/store.h"

namespace skelmar::service {

// Where a message goes: an application and a device (or "all" devices), each optional.
struct Targets {
  std::optional<std::string> application;
  std::optional<std::string> device;
};

// The 404 reply ("application not found", "device not found") when a target names nothing;
// nothing when both are fine.
std::optional<Reply> checkTargets(Store& store, const Targets& targets);

// Adds a new unread message without attachment and answers 201 with it.
Reply deliverMessage(Store& store, std::string title, std::string text, Targets targets,
                     std::string_view now);

}  // namespace skelmar::service
