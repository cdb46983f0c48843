#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"

namespace skelmar::render {

// Prints one value, given as the events of a JSON reader in text order, the way the program
// shows a value wherever it shows one: a string unchanged (no quotes, no escapes), a number by
// numberText, "true" or "false", "<nil>" for null, a list as "[v1 v2]", an object as
// "map[k1:v1 k2:v2]" with its members in ascending byte-wise order of their keys (of two members
// with the same key the later one); nested values the same way at any depth, without recursion.
// The text is appended to `out` as the events come; an object's members are put in order when it
// ends (in place, and only when they came out of order), so that nothing but the printed text is
// held.
class ValuePrinter {
 public:
  explicit ValuePrinter(std::string& out) : out_(&out) {}

  // Prints the next value to `out` (the printer must be between values).
  void restart(std::string& out) { out_ = &out; }

  void null() { scalar("<nil>"); }
  void boolean(bool b) { scalar(b ? "true" : "false"); }
  void number(double n);
  void string(std::string_view s) { scalar(s); }
  void key(std::string_view k);
  void beginList();
  void endList();
  void beginObject();
  void endObject();

  // Forgets a value left unfinished.
  void reset() {
    open_.clear();
    members_.clear();
  }

  // Whether no list or object is open.
  bool between() const { return open_.empty(); }

 private:
  struct Open {
    bool object;
    bool ordered = true;    // an object whose keys have so far come in ascending order
    std::size_t count = 0;  // elements or members so far
    std::size_t firstMember = 0;
  };
  // Places in the text, counted from where the value began (a cell is far below 4 GiB: a reply
  // is capped well below that).
  using Offset = std::uint32_t;
  struct MemberText {
    Offset begin;   // where "key:value" begins
    Offset keyEnd;  // where the key ends
  };

  void separate();
  void scalar(std::string_view text) {
    separate();
    out_->append(text);
  }
  void putInOrder(const Open& object);
  Offset offset(std::size_t at) const;

  std::string* out_;
  std::size_t base_ = 0;  // where the value began in `out`
  std::vector<Open> open_;
  std::vector<MemberText> members_;  // of the open objects, innermost last
  std::string scratch_;
};

// Hands a JSON reader's events (json::read) to a printer.
struct PrinterEvents {
  ValuePrinter& printer;
  void onNull() { printer.null(); }
  void onBoolean(bool b) { printer.boolean(b); }
  void onNumber(double n) { printer.number(n); }
  void onString(std::string_view s) { printer.string(s); }
  void onKey(std::string_view k) { printer.key(k); }
  void onBeginList() { printer.beginList(); }
  void onEndList() { printer.endList(); }
  void onBeginObject() { printer.beginObject(); }
  void onEndObject() { printer.endObject(); }
};

// Appends to `out` the value of a JSON text, printed as ValuePrinter prints it. Fails with the
// text's syntax error (what was appended is then to be thrown away).
Status appendPrintedValue(std::string& out, std::string_view text);

}  // namespace skelmar::render
