#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json/value.h"

namespace skelmar::service {

// The longest message text a webhook makes (64 KiB).
constexpr std::size_t kLongestWebhookMessage = 64 << 10;

// The message text a webhook makes of a posted JSON document.
// - The template "*" (exactly that) gives the posted text itself, without surrounding white space.
// - Otherwise each "%path%" is replaced by the value at that dotted path ("%user.name%"; a
//   segment of digits indexes an array, "%items.0.id%"): a string without its quotes, any other
//   value as compact JSON, nothing when the path leads nowhere. "%%" gives one '%', and a '%'
//   without a closing one stays as it is. All other text is copied unchanged.
// The template is read once from start to end; nothing when the text would grow longer than
// `limit` bytes, found as soon as it does (the output never holds much more than that).
std::optional<std::string> renderWebhookMessage(std::string_view messageTemplate,
                                                std::string_view postedText, json::Value posted,
                                                std::size_t limit = kLongestWebhookMessage);

}  // namespace skelmar::service
