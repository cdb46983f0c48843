#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "json/arena.h"
#include "json/scanner.h"
#include "json/value.h"
#include "support/error.h"

namespace skelmar::json::detail {

// The scanner's sink that builds the values of a Document. Each list or object is collected on a
// scratch stack while it is open and copied into the arena, at its exact size, when it closes;
// objects are sorted by key then, keeping the later of two members with the same key.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(Arena& arena) : arena_(arena) {}

  // Scans the whole text into values; gives the first syntax error, if any.
  Status build(std::string_view text);

  // The sink's side, called by the scanner.
  void null();
  void boolean(bool b);
  void number(std::string_view text, NumberValue n);
  void string(std::string_view s, bool inText);
  void key(std::string_view s, bool inText);
  void beginList();
  void endList();
  void beginObject();
  void endObject();

  // The top-level value, once the whole text has been scanned.
  Value root() const { return root_; }
  // The text of the first number (in text order) too large for a double, if any.
  std::optional<std::string_view> firstTooLarge() const { return firstTooLarge_; }

 private:
  struct Frame {
    std::size_t start;     // where its elements begin on the scratch stack
    std::string_view key;  // the key it is stored under in the enclosing object
    bool isObject;
  };

  void add(Value v);
  void open(bool isObject);

  Arena& arena_;
  std::vector<Value> items_;     // elements of the open lists, innermost last
  std::vector<Member> members_;  // members of the open objects, innermost last
  std::vector<Frame> frames_;    // the open containers, innermost last
  std::string_view key_;         // the key of the member whose value comes next
  Value root_;
  std::optional<std::string_view> firstTooLarge_;
};

}  // namespace skelmar::json::detail
