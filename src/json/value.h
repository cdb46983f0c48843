#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace skelmar::json {

// The kinds a decoded JSON value can have.
enum class Kind : std::uint8_t { Null, Boolean, Number, String, List, Object };

// The JSON name of a kind, as decode errors show it: "null", "bool", "number", "string",
// "array" or "object".
std::string_view kindName(Kind kind);

struct Member;

namespace detail {
struct ValueAccess;
}

// A decoded value: a small trivially-copyable view into the storage of the Document that produced
// it, valid while that Document lives. A default-constructed value is null.
class Value {
 public:
  Value() = default;

  Kind kind() const { return static_cast<Kind>(meta_ & 0xFF); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBoolean() const { return kind() == Kind::Boolean; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isString() const { return kind() == Kind::String; }
  bool isList() const { return kind() == Kind::List; }
  bool isObject() const { return kind() == Kind::Object; }

  // false unless this is true.
  bool boolean() const { return kind() == Kind::Boolean && size() != 0; }
  // 0 unless this is a number.
  double number() const { return isNumber() ? payload_.number : 0.0; }
  // Empty unless this is a string.
  std::string_view string() const {
    return isString() ? std::string_view(payload_.chars, size()) : std::string_view();
  }
  // The elements of a list in their order; empty for any other kind.
  std::span<const Value> items() const {
    return isList() ? std::span<const Value>(payload_.items, size()) : std::span<const Value>();
  }
  // The members of an object, ascending byte-wise by key (bytes compared unsigned), keys unique;
  // empty for any other kind.
  std::span<const Member> members() const;

  // The value of the member whose key equals `key` byte for byte; null when there is none or when
  // this is not an object.
  Value operator[](std::string_view key) const;

 private:
  friend struct detail::ValueAccess;

  union Payload {
    const char* chars;
    const Value* items;
    const Member* members;
    double number;
  };

  Value(Kind kind, std::uint64_t size, Payload payload)
      : payload_(payload), meta_(static_cast<std::uint64_t>(kind) | (size << 8)) {}

  std::uint64_t size() const { return meta_ >> 8; }

  Payload payload_{};
  std::uint64_t meta_ = 0;  // the kind in the low byte, the size (or the boolean) above it
};

// One member of an object.
struct Member {
  std::string_view key;
  Value value;
};

inline std::span<const Member> Value::members() const {
  return isObject() ? std::span<const Member>(payload_.members, size()) : std::span<const Member>();
}

}  // namespace skelmar::json
