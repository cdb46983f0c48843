/*
 * Writes a decoded JSON value back as text by walking it depth first, appending to one shared
 * string. Lists and objects call the function again for what they hold, so the recursion goes as
 * deep as the value is nested.
 */
#include "service/compact_json.h"

#include <charconv>

#include "json/writer.h"

namespace skelmar::service {

void appendCompactJson(std::string& out, json::Value value) {
  switch (value.kind()) {
    case json::Kind::Null:
      out += "null";
      return;
    case json::Kind::Boolean:
      out += value.boolean() ? "true" : "false";
      return;
    case json::Kind::Number: {
      // The longest shortest-form double takes 24 characters, so 32 are enough; if the conversion
      // failed, nothing would be appended.
      char text[32];
      auto [end, ec] = std::to_chars(text, text + sizeof text, value.number());
      out.append(text, ec == std::errc() ? end : text);
      return;
    }
    case json::Kind::String:
      json::appendString(out, value.string());
      return;
    case json::Kind::List: {
      out += '[';
      // The comma goes before each item but the first, so an empty list gives "[]".
      bool first = true;
      for (json::Value item : value.items()) {
        if (!first) out += ',';
        first = false;
        appendCompactJson(out, item);
      }
      out += ']';
      return;
    }
    case json::Kind::Object: {
      out += '{';
      bool first = true;
      for (const json::Member& member : value.members()) {
        if (!first) out += ',';
        first = false;
        json::appendString(out, member.key);
        out += ':';
        appendCompactJson(out, member.value);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace skelmar::service
