/*
 * Builds a JSON object straight into the caller's string: each member call goes through `key`,
 * which places the comma and the colon, and then appends its value. Each returns the object
 * itself, so calls chain until `close`.
 */
#include "service/json_object.h"

#include "json/writer.h"

namespace skelmar::service {

// first_ holds until one member is written, so the comma goes before each later one: a=1 and b=2
// give {"a":1,"b":2 before `close`.
void JsonObject::key(std::string_view key) {
  if (!first_) out_ += ',';
  first_ = false;
  json::appendString(out_, key);
  out_ += ':';
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value) {
  this->key(key);
  json::appendString(out_, value);
  return *this;
}

JsonObject& JsonObject::nullableText(std::string_view key,
                                     const std::optional<std::string>& value) {
  this->key(key);
  if (value) {
    json::appendString(out_, *value);
  } else {
    out_ += "null";
  }
  return *this;
}

JsonObject& JsonObject::flag(std::string_view key, bool value) {
  this->key(key);
  out_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::number(std::string_view key, long long value) {
  this->key(key);
  out_ += std::to_string(value);
  return *this;
}

// The value goes in without quoting or escaping, so it must be one complete JSON value.
JsonObject& JsonObject::raw(std::string_view key, std::string_view json) {
  this->key(key);
  out_ += json;
  return *this;
}

std::string errorJson(std::string_view message) {
  std::string out;
  JsonObject(out).text("error", message).close();
  return out;
}

}  // namespace skelmar::service
