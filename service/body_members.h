#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/document.h"
#include "service/reply.h"
#include "support/error.h"

namespace skelmar::service {

// The request body as one JSON object; fails with the message a 400 reply carries ("malformed
// JSON body: ..." or "the request body must be a JSON object").
Result<json::Document> parseObjectBody(std::string_view body);

// A member whose value must be a string when present. Nothing when it is missing, null or empty;
// fails with "<key> must be a string" for any other kind.
Result<std::optional<std::string>> optionalText(json::Value object, std::string_view key);

// The same for a required member: also fails with "<key> is required" when there is no text.
Result<std::string> requiredText(json::Value object, std::string_view key);

// 400 with the error's message.
Reply badRequest(const Error& error);

}  // namespace skelmar::service
