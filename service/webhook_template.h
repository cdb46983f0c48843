#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

namespace skelmar::service {

// The message text a webhook makes of a posted JSON document.
// - The template "*" (exactly that) gives the posted text itself, without surrounding white space.
// - Otherwise each "%path%" is replaced by the value at that dotted path ("%user.name%"; a
//   segment of digits indexes an array, "%items.0.id%"): a string without its quotes, any other
//   value as compact JSON, nothing when the path leads nowhere. "%%" gives one '%', and a '%'
//   without a closing one stays as it is. All other text is copied unchanged.
std::string renderWebhookMessage(std::string_view messageTemplate, std::string_view postedText,
                                 json::Value posted);

}  // namespace skelmar::service
