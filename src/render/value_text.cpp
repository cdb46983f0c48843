#include "render/value_text.h"

#include <cstddef>
#include <vector>

#include "json/arena.h"
#include "json/document_builder.h"
#include "json/scanner.h"
#include "render/number_text.h"

namespace skelmar::render {
namespace {

// A list or object whose elements are being printed.
struct OpenContainer {
  json::Value container;
  std::size_t next = 0;  // index of the element to print next
};

// Appends a value that holds no elements; for a list or object only its opening bracket.
void appendOpening(std::string& out, json::Value v) {
  switch (v.kind()) {
    case json::Kind::Null:
      out += "<nil>";
      break;
    case json::Kind::Boolean:
      out += v.boolean() ? "true" : "false";
      break;
    case json::Kind::Number:
      appendNumberText(out, v.number());
      break;
    case json::Kind::String:
      out += v.string();
      break;
    case json::Kind::List:
      out += '[';
      break;
    case json::Kind::Object:
      out += "map[";
      break;
  }
}

bool isContainer(json::Value v) {
  return v.isList() || v.isObject();
}

// The scanner's sink that prints a value outside objects as it comes, and hands each object (at
// the outermost level) to a builder to print it decoded, its keys in order.
class TextPrinter {
 public:
  TextPrinter(std::string& out, std::size_t limit)
      : out_(out),
        end_(limit > out.max_size() - out.size() ? out.max_size() : out.size() + limit) {}

  void null() {
    if (inObject()) return builder_.null();
    element();
    put("<nil>");
  }
  void boolean(bool b) {
    if (inObject()) return builder_.boolean(b);
    element();
    put(b ? "true" : "false");
  }
  void number(std::string_view text, json::detail::NumberValue n) {
    if (inObject()) return builder_.number(text, n);
    element();
    if (out_.size() >= end_) return;
    appendNumberText(out_, n.value);
    clip();
  }
  void string(std::string_view s, bool inText) {
    if (inObject()) return builder_.string(s, inText);
    element();
    put(s);
  }
  void key(std::string_view s, bool inText) { builder_.key(s, inText); }
  void beginList() {
    if (inObject()) return builder_.beginList();
    element();
    put("[");
    separate_ = false;
  }
  void endList() {
    if (inObject()) return builder_.endList();
    put("]");
    separate_ = true;
  }
  void beginObject() {
    if (objects_++ == 0) {
      element();
      arena_ = json::detail::Arena();  // the previous object's values go
    }
    builder_.beginObject();
  }
  void endObject() {
    builder_.endObject();
    if (--objects_ != 0 || out_.size() >= end_) return;
    appendValueText(out_, builder_.root());
    clip();
  }

 private:
  bool inObject() const { return objects_ != 0; }
  void put(std::string_view s) {
    if (out_.size() < end_) out_.append(s.substr(0, end_ - out_.size()));
  }
  void clip() {
    if (out_.size() > end_) out_.resize(end_);
  }
  // Before a value outside objects: the space that parts it from the element before it.
  void element() {
    if (separate_) put(" ");
    separate_ = true;
  }

  std::string& out_;
  std::size_t end_;          // the size `out_` may grow to
  std::size_t objects_ = 0;  // objects open
  bool separate_ = false;    // a value printed outside objects comes before, in the same list
  json::detail::Arena arena_;
  json::detail::DocumentBuilder builder_{arena_};
};

}  // namespace

void appendValueText(std::string& out, json::Value v) {
  appendOpening(out, v);
  if (!isContainer(v)) return;

  std::vector<OpenContainer> open;
  open.push_back({v});
  while (!open.empty()) {
    OpenContainer& top = open.back();
    const bool object = top.container.isObject();
    const std::size_t size = object ? top.container.members().size() : top.container.items().size();
    if (top.next == size) {
      out += ']';
      open.pop_back();
      continue;
    }
    if (top.next > 0) out += ' ';
    json::Value element;
    if (object) {
      const json::Member& m = top.container.members()[top.next];
      out += m.key;
      out += ':';
      element = m.value;
    } else {
      element = top.container.items()[top.next];
    }
    ++top.next;
    appendOpening(out, element);
    if (isContainer(element)) open.push_back({element});  // `top` is not used after this
  }
}

void appendJsonValueText(std::string& out, std::string_view text, std::size_t limit) {
  TextPrinter printer(out, limit);
  // The text has been checked before, so the scan cannot fail.
  static_cast<void>(json::detail::Scanner<TextPrinter>(text, printer).run());
}

std::string valueText(json::Value v) {
  std::string out;
  appendValueText(out, v);
  return out;
}

}  // namespace skelmar::render
