/*
 * Builds JSON text by appending to one string: encodeCompact() lays out the braces, commas and
 * colons and sends every name and value through appendString(), which copies unescaped stretches
 * whole and interrupts them only where an escape is needed.
 */
#include "json/writer.h"

#include <cstddef>

#include "support/utf8.h"

namespace skelmar::json {
namespace {

// The escape for an ASCII byte, or null when the byte is written as it is.
const char* asciiEscape(unsigned char c) {
  static constexpr const char* kControls[0x20] = {
      "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
      "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
      "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
      "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
  if (c < 0x20) return kControls[c];
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '<':
      return "\\u003c";
    case '>':
      return "\\u003e";
    case '&':
      return "\\u0026";
    default:
      return nullptr;
  }
}

}  // namespace

void appendString(std::string& out, std::string_view s) {
  out += '"';
  std::size_t copied = 0;  // s[0, copied) is already in out
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const char* escape = nullptr;
    std::size_t size = 1;
    if (c < 0x80) {
      escape = asciiEscape(c);
    } else {
      const utf8::Decoded d = utf8::decode(s.substr(i));
      size = d.size;
      // A valid non-ASCII character takes at least two bytes, so size 1 here marks an invalid
      // byte; only that byte is replaced and decoding resumes after it.
      if (d.size == 1) {
        escape = "\\ufffd";
      } else if (d.rune == 0x2028) {
        escape = "\\u2028";
      } else if (d.rune == 0x2029) {
        escape = "\\u2029";
      }
    }
    if (escape != nullptr) {
      out.append(s, copied, i - copied);
      out += escape;
      copied = i + size;
    }
    i += size;
  }
  out.append(s, copied);
  out += '"';
}

std::string encodeCompact(const TextObject& object) {
  std::string out = "{";
  for (const auto& [name, value] : object) {
    // Anything beyond the opening brace means a member came before; even an empty name adds its
    // quotes.
    if (out.size() > 1) out += ',';
    appendString(out, name);
    out += ':';
    appendString(out, value);
  }
  out += '}';
  return out;
}

}  // namespace skelmar::json
