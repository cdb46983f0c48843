// Feeds arbitrary bytes to the configuration codec, both as a file's text and as the two settings
// of a record, and checks what must hold for any input: the reader's syntax faults come out with
// a place inside the text, a decoded record writes and reads back unchanged, the written file is
// the fixed four-line object, and a setting the file states once under its own name is the one
// decoded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config.h"
#include "json/document.h"
#include "json/reader.h"
#include "support/utf8.h"
#include "property.h"

using skelmar::fuzzing::check;
using skelmar::fuzzing::isValidUtf8;

namespace {

using skelmar::Result;
using skelmar::Status;
using skelmar::config::Config;
using namespace skelmar;

// Takes the reader's events and ignores them: only the verdict on the syntax counts.
struct Ignore {
  void onNull() {}
  void onBoolean(bool) {}
  void onNumber(double) {}
  void onString(std::string_view) {}
  void onKey(std::string_view) {}
  void onBeginList() {}
  void onBeginObject() {}
  void onEndList() {}
  void onEndObject() {}
};

std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The setting `name` when the document states it exactly once, as a string, under a plain
// ASCII key; otherwise nothing to compare with (case folding of other keys may take part).
const std::string_view* statedOnce(json::Value root, std::string_view name, std::string_view& out) {
  int spellings = 0;
  const std::string_view* found = nullptr;
  for (const json::Member& m : root.members()) {
    for (char c : m.key)
      if (static_cast<unsigned char>(c) >= 0x80) return nullptr;
    if (asciiLower(m.key) == name) ++spellings;
    if (m.key == name && m.value.isString()) {
      out = m.value.string();
      found = &out;
    }
  }
  return spellings == 1 ? found : nullptr;
}

// The file written for `config` is the four-line object and reads back as `expected`.
void checkWritten(const Config& config, const Config& expected) {
  const std::string text = config::encodeConfig(config);
  check(text.starts_with("{\n  \"api_key\": \"") && text.ends_with("\"\n}"), "file layout");
  std::size_t lines = 1;
  for (char c : text)
    lines += c == '\n';
  check(lines == 4, "four lines");
  Result<Config> back = config::decodeConfig(text);
  check(back.ok(), "a written file reads back");
  check(back->APIKey == expected.APIKey && back->BaseURL == expected.BaseURL,
        "a written record reads back unchanged");
  Result<json::Document> doc = json::parse(text);
  check(doc.ok() && doc->root().isObject() && doc->root().members().size() == 2,
        "a written file is an object of two members");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // As a file's text.
  Result<Config> decoded = config::decodeConfig(text);
  Ignore ignore;
  const Status syntax = json::read(text, ignore);
  if (!syntax.ok()) {
    check(!decoded.ok(), "a syntax fault fails the decoding");
    const std::string& message = decoded.error().message();
    const std::string prefix = syntax.error().message() + " (line ";
    check(message.starts_with(prefix) && message.ends_with(")"), "the fault and its place");
    unsigned long line = 0, column = 0;
    check(std::sscanf(message.c_str() + prefix.size(), "%lu, column %lu", &line, &column) == 2,
          "line and column given");
    std::size_t lines = 1;
    for (char c : text)
      lines += c == '\n';
    check(line >= 1 && line <= lines && column >= 1 && column <= text.size() + 1,
          "the place lies within the text");
  }
  if (decoded.ok()) {
    check(isValidUtf8(decoded->APIKey) && isValidUtf8(decoded->BaseURL), "settings are UTF-8");
    Result<json::Document> doc = json::parse(std::string(text));
    if (doc.ok()) {
      const json::Value root = doc->root();
      check(root.isNull() || root.isObject(), "only an object or null decodes");
      std::string_view stated;
      if (statedOnce(root, "api_key", stated)) check(decoded->APIKey == stated, "api_key read");
      if (statedOnce(root, "base_url", stated)) check(decoded->BaseURL == stated, "base_url read");
    }
    checkWritten(*decoded, *decoded);
  }

  // As the two settings of a record, split at the first NUL byte.
  const std::size_t split = text.find('\0');
  Config record{std::string(text.substr(0, split)), split == std::string_view::npos
                                                        ? std::string()
                                                        : std::string(text.substr(split + 1))};
  if (isValidUtf8(record.APIKey) && isValidUtf8(record.BaseURL)) {
    checkWritten(record, record);
  } else {
    // Bytes that are not UTF-8 are written as U+FFFD; what is written still reads back the same.
    Result<Config> once = config::decodeConfig(config::encodeConfig(record));
    check(once.ok(), "a record with stray bytes is written readably");
    checkWritten(*once, *once);
  }
  return 0;
}
