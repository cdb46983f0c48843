// Feeds arbitrary request bodies to the service's body reader and its member accessors, and checks
// what must hold for any body: it is taken exactly when it is a JSON object, a text member gives
// its string unless that is empty, every other kind of value is refused with the member's name,
// and the 400 reply carries the message as a JSON string that reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/document.h"
#include "service/body_members.h"
#include "support/utf8.h"
#include "property.h"

using namespace skelmar;

using skelmar::fuzzing::check;
using skelmar::fuzzing::isValidUtf8;

namespace {

// The 400 reply for the error holds {"error": message}.
void checkReply(const Error& error) {
  const service::Reply reply = service::badRequest(error);
  check(reply.status == 400 && !reply.changed, "a bad request is 400 and changes nothing");
  Result<json::Document> doc = json::parse(reply.body);
  check(doc.ok() && doc->root().isObject() && doc->root().members().size() == 1,
        "the reply is an object of one member");
  const json::Value message = doc->root()["error"];
  check(message.isString(), "the reply's error is a string");
  if (isValidUtf8(error.message())) check(message.string() == error.message(), "message kept");
}

void checkMember(json::Value object, std::string_view key) {
  const json::Value v = object[key];
  Result<std::optional<std::string>> optional = service::optionalText(object, key);
  Result<std::string> required = service::requiredText(object, key);
  if (v.isNull() || (v.isString() && v.string().empty())) {
    check(optional.ok() && !optional->has_value(), "no text: nothing");
    check(!required.ok() && required.error().message() == std::string(key) + " is required",
          "no text: required");
    checkReply(required.error());
  } else if (v.isString()) {
    check(optional.ok() && *optional == v.string(), "a text member's string");
    check(required.ok() && *required == v.string(), "a required text member's string");
  } else {
    const std::string refused = std::string(key) + " must be a string";
    check(!optional.ok() && optional.error().message() == refused, "another kind is refused");
    check(!required.ok() && required.error().message() == refused, "and refused when required");
    checkReply(required.error());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  Result<json::Document> parsed = service::parseObjectBody(body);
  Result<json::Document> reference = json::parse(std::string(body));
  if (!reference.ok()) {
    check(!parsed.ok() &&
              parsed.error().message() == "malformed JSON body: " + reference.error().message(),
          "malformed JSON is refused with the reader's message");
    checkReply(parsed.error());
    return 0;
  }
  if (!reference->root().isObject()) {
    check(!parsed.ok() && parsed.error().message() == "the request body must be a JSON object",
          "anything but an object is refused");
    checkReply(parsed.error());
    return 0;
  }
  check(parsed.ok() && parsed->root().isObject(), "an object is taken");
  const json::Value object = parsed->root();
  std::vector<std::string> keys{"name", "title", "message", ""};
  for (const json::Member& m : object.members()) {
    if (keys.size() == 12) break;
    keys.emplace_back(m.key);
  }
  for (const std::string& key : keys)
    checkMember(object, key);
  return 0;
}
