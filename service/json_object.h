#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skelmar::service {

// Writes one compact JSON object into a text, member by member, in the order they are added.
// Strings go through the project's JSON writer. The object is closed by `close`.
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }

  JsonObject& text(std::string_view key, std::string_view value);
  // The text, or null when there is none.
  JsonObject& nullableText(std::string_view key, const std::optional<std::string>& value);
  JsonObject& flag(std::string_view key, bool value);
  JsonObject& number(std::string_view key, long long value);
  // A value that is already JSON text.
  JsonObject& raw(std::string_view key, std::string_view json);
  void close() { out_ += '}'; }

 private:
  void key(std::string_view key);

  std::string& out_;
  bool first_ = true;
};

// {"error":"<message>"}
std::string errorJson(std::string_view message);

}  // namespace skelmar::service
