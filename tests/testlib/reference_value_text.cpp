#include "testlib/reference_value_text.h"

#include <cstddef>
#include <vector>

#include "render/number_text.h"

namespace skelmar::testlib {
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
      render::appendNumberText(out, v.number());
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

}  // namespace

std::string referenceValueText(json::Value v) {
  std::string out;
  appendOpening(out, v);
  if (!isContainer(v)) return out;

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
  return out;
}

}  // namespace skelmar::testlib
