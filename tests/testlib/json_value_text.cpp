/*
 * Writes a decoded JSON value as compact text, recursing into list items and member values, so
 * nesting uses call stack.
 */
#include "testlib/json_value_text.h"

#include <cstdio>

#include "support/quote.h"

namespace skelmar::testlib {

using json::Kind;
using json::Member;
using json::Value;

std::string valueText(Value v) {
  switch (v.kind()) {
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return v.boolean() ? "true" : "false";
    case Kind::Number: {
      // The longest result has 24 characters: a sign, 17 digits, a point and an exponent such as
      // e-308.
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.17g", v.number());
      return buffer;
    }
    case Kind::String:
      return quoteText(v.string());
    case Kind::List: {
      std::string out = "[";
      for (Value item : v.items()) {
        // Anything beyond the opening bracket means an item came before, so a comma is due.
        if (out.size() > 1) out += ',';
        out += valueText(item);
      }
      return out + "]";
    }
    case Kind::Object: {
      std::string out = "{";
      for (const Member& m : v.members()) {
        if (out.size() > 1) out += ',';
        out += quoteText(m.key) + ":" + valueText(m.value);
      }
      return out + "}";
    }
  }
  return "?";
}

}  // namespace skelmar::testlib
