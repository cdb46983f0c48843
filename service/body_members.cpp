/*
 * Reads a JSON request body and its text members for the handlers. Failures come back as errors
 * whose message badRequest puts into a 400 reply, so the wording here is what the client sees.
 */
#include "service/body_members.h"

namespace skelmar::service {

Result<json::Document> parseObjectBody(std::string_view body) {
  Result<json::Document> document = json::parse(std::string(body));
  if (!document) return Error::wrap("malformed JSON body", document.error());
  if (!document->root().isObject()) return Error("the request body must be a JSON object");
  return document;
}

Result<std::optional<std::string>> optionalText(json::Value object, std::string_view key) {
  json::Value v = object[key];
  if (v.isNull()) return std::optional<std::string>();
  if (!v.isString()) return Error(std::string(key) + " must be a string");
  if (v.string().empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::string(v.string()));
}

Result<std::string> requiredText(json::Value object, std::string_view key) {
  Result<std::optional<std::string>> text = optionalText(object, key);
  if (!text) return text.error();
  // The Result has succeeded here, but the optional inside may be empty: {"name": ""} ends in
  // "name is required", {"name": 5} already failed above.
  if (!*text) return Error(std::string(key) + " is required");
  return std::move(**text);
}

Reply badRequest(const Error& error) {
  return errorReply(400, error.message());
}

}  // namespace skelmar::service
