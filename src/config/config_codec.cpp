// The configuration file's JSON: a fixed four-line layout when written; when read, an object (or
// null) whose members api_key and base_url are matched exactly or, failing that, ignoring case.
#include <algorithm>
#include <optional>
#include <string>

#include "config/config.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/utf8.h"

namespace skelmar::config {
namespace {

enum class Field { None, APIKey, BaseURL };

// Simple case folding of one character onto the lower-case ASCII letters it can stand for: the
// Kelvin sign folds with k and the long s with s; no other non-ASCII character folds onto ASCII.
char32_t foldToAscii(char32_t r) {
  if (r >= 'A' && r <= 'Z') return r + ('a' - 'A');
  if (r == 0x212A) return 'k';
  if (r == 0x017F) return 's';
  return r;
}

// Whether `name` equals `lowerAscii` under simple case folding.
bool equalFold(std::string_view name, std::string_view lowerAscii) {
  for (char expected : lowerAscii) {
    if (name.empty()) return false;
    utf8::Decoded d = utf8::decode(name);
    if (foldToAscii(d.rune) != static_cast<char32_t>(expected)) return false;
    name.remove_prefix(d.size);
  }
  return name.empty();
}

Field fieldFor(std::string_view key) {
  if (key == "api_key") return Field::APIKey;
  if (key == "base_url") return Field::BaseURL;
  if (equalFold(key, "api_key")) return Field::APIKey;
  if (equalFold(key, "base_url")) return Field::BaseURL;
  return Field::None;
}

std::string_view fieldName(Field f) {
  return f == Field::APIKey ? "api_key" : "base_url";
}

// Receives the reader's events in file order. A value of the wrong kind is remembered and
// reported once the whole text has been read, so that a syntax fault anywhere wins over it.
class ConfigHandler {
 public:
  explicit ConfigHandler(Config& config) : config_(config) {}

  void onBeginObject() { begin("object"); }
  void onBeginList() { begin("array"); }
  void onEndObject() { --depth_; }
  void onEndList() { --depth_; }
  void onKey(std::string_view key) {
    if (depth_ == 1) pending_ = fieldFor(key);
  }
  void onString(std::string_view s) {
    if (Field f = take(); f == Field::APIKey)
      config_.APIKey = s;
    else if (f == Field::BaseURL)
      config_.BaseURL = s;
    else if (depth_ == 0)
      mismatch("string");
  }
  void onNull() { take(); }  // null leaves the field as it is, at the top too
  void onBoolean(bool) { scalar("bool"); }
  void onNumber(double) { scalar("number"); }

  const std::optional<Error>& error() const { return error_; }

 private:
  // The field the current value is for, if it is a member value at the top level.
  Field take() {
    if (depth_ != 1) return Field::None;
    return std::exchange(pending_, Field::None);
  }
  void begin(std::string_view kind) {
    if (depth_ == 0 && kind != "object") mismatch(kind);
    if (Field f = take(); f != Field::None) fieldMismatch(kind, f);
    ++depth_;
  }
  void scalar(std::string_view kind) {
    if (depth_ == 0) mismatch(kind);
    if (Field f = take(); f != Field::None) fieldMismatch(kind, f);
  }
  void mismatch(std::string_view kind) {
    if (!error_)
      error_ = Error("cannot decode " + std::string(kind) + " into the configuration object");
  }
  void fieldMismatch(std::string_view kind, Field f) {
    if (!error_)
      error_ = Error("cannot decode " + std::string(kind) + " into field " +
                     std::string(fieldName(f)) + " of type string");
  }

  Config& config_;
  int depth_ = 0;
  Field pending_ = Field::None;
  std::optional<Error> error_;
};

// The reader's description of a syntax fault followed by where the fault is, as an editor counts:
// lines end at line feeds, columns count characters, both from 1.
Error locatedSyntaxError(std::string_view text, std::size_t offset, const Error& fault) {
  std::size_t line = 1;
  std::size_t column = 1;
  std::string_view rest = text.substr(0, std::min(offset, text.size()));
  while (!rest.empty()) {
    if (rest.front() == '\n') {
      ++line;
      column = 1;
      rest.remove_prefix(1);
      continue;
    }
    rest.remove_prefix(std::max<std::size_t>(utf8::decode(rest).size, 1));
    ++column;
  }
  return Error(fault.message() + " (line " + std::to_string(line) + ", column " +
               std::to_string(column) + ")");
}

}  // namespace

std::string encodeConfig(const Config& config) {
  std::string out = "{\n  ";
  json::appendString(out, "api_key");
  out += ": ";
  json::appendString(out, config.APIKey);
  out += ",\n  ";
  json::appendString(out, "base_url");
  out += ": ";
  json::appendString(out, config.BaseURL);
  out += "\n}";
  return out;
}

Result<Config> decodeConfig(std::string_view text) {
  Config config;
  ConfigHandler handler(config);
  std::size_t errorOffset = 0;
  if (Status s = json::read(text, handler, &errorOffset); !s)
    return locatedSyntaxError(text, errorOffset, s.error());
  if (handler.error()) return *handler.error();
  return config;
}

}  // namespace skelmar::config
