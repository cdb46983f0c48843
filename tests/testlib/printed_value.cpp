#include "testlib/printed_value.h"

#include <cstddef>
#include <vector>

#include "render/value_printer.h"

namespace skelmar::testlib {

using render::ValuePrinter;
namespace {

// A list or object whose elements are being handed to the printer.
struct OpenContainer {
  json::Value container;
  std::size_t next = 0;  // index of the element to hand on next
};

// Hands the printer a value that holds no elements; for a list or object only its beginning.
void begin(ValuePrinter& printer, json::Value v) {
  switch (v.kind()) {
    case json::Kind::Null:
      printer.null();
      break;
    case json::Kind::Boolean:
      printer.boolean(v.boolean());
      break;
    case json::Kind::Number:
      printer.number(v.number());
      break;
    case json::Kind::String:
      printer.string(v.string());
      break;
    case json::Kind::List:
      printer.beginList();
      break;
    case json::Kind::Object:
      printer.beginObject();
      break;
  }
}

bool isContainer(json::Value v) {
  return v.isList() || v.isObject();
}

}  // namespace

// The decoded value goes to the one printer as the events a reader would give for it.
void appendValueText(std::string& out, json::Value v) {
  ValuePrinter printer(out);
  begin(printer, v);
  if (!isContainer(v)) return;

  std::vector<OpenContainer> open;
  open.push_back({v});
  while (!open.empty()) {
    OpenContainer& top = open.back();
    const bool object = top.container.isObject();
    const std::size_t size = object ? top.container.members().size() : top.container.items().size();
    if (top.next == size) {
      if (object) {
        printer.endObject();
      } else {
        printer.endList();
      }
      open.pop_back();
      continue;
    }
    json::Value element;
    if (object) {
      const json::Member& m = top.container.members()[top.next];
      printer.key(m.key);
      element = m.value;
    } else {
      element = top.container.items()[top.next];
    }
    ++top.next;
    begin(printer, element);
    if (isContainer(element)) open.push_back({element});  // `top` is not used after this
  }
}

std::string valueText(json::Value v) {
  std::string out;
  appendValueText(out, v);
  return out;
}

}  // namespace skelmar::testlib
