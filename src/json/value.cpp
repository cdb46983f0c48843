/*
 * Names kinds and finds object members by binary search, which relies on members() being sorted by
 * unsigned key bytes.
 */
#include "json/value.h"

#include <algorithm>
#include <type_traits>

namespace skelmar::json {

static_assert(std::is_trivially_copyable_v<Value>);
static_assert(sizeof(Value) == 16);

std::string_view kindName(Kind kind) {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Boolean:
      return "bool";
    case Kind::Number:
      return "number";
    case Kind::String:
      return "string";
    case Kind::List:
      return "array";
    case Kind::Object:
      return "object";
  }
  return "null";
}

Value Value::operator[](std::string_view key) const {
  // Empty for any other kind, so the lookup then ends in null.
  std::span<const Member> all = members();
  auto it = std::lower_bound(all.begin(), all.end(), key,
                             [](const Member& m, std::string_view k) { return m.key < k; });
  // lower_bound may stop at the next greater key, so equality is checked too.
  if (it != all.end() && it->key == key) return it->value;
  return Value();
}

}  // namespace skelmar::json
