#pragma once

#include <cstddef>
#include <vector>

#include "json/value.h"

namespace skelmar::testlib {

// Hands a decoded value to `events` as a JSON reader would, in its stored order: null(),
// boolean(), number(), string(), key() before each member's value, beginList()/endList() and
// beginObject()/endObject() around the elements; at any depth without recursion, so that deeply
// nested values cannot exhaust the stack.
template <class Events>
void walkValue(json::Value v, Events& events) {
  auto begin = [&events](json::Value value) {
    switch (value.kind()) {
      case json::Kind::Null:
        events.null();
        return false;
      case json::Kind::Boolean:
        events.boolean(value.boolean());
        return false;
      case json::Kind::Number:
        events.number(value.number());
        return false;
      case json::Kind::String:
        events.string(value.string());
        return false;
      case json::Kind::List:
        events.beginList();
        return true;
      case json::Kind::Object:
        events.beginObject();
        return true;
    }
    return false;
  };
  // The lists and objects whose elements are being handed on, and the index of the next one.
  struct Open {
    json::Value container;
    std::size_t next = 0;
  };
  std::vector<Open> open;
  if (begin(v)) open.push_back({v});
  while (!open.empty()) {
    Open& top = open.back();
    const bool object = top.container.isObject();
    const std::size_t size = object ? top.container.members().size() : top.container.items().size();
    if (top.next == size) {
      if (object) {
        events.endObject();
      } else {
        events.endList();
      }
      open.pop_back();
      continue;
    }
    json::Value element;
    if (object) {
      const json::Member& m = top.container.members()[top.next];
      events.key(m.key);
      element = m.value;
    } else {
      element = top.container.items()[top.next];
    }
    ++top.next;
    if (begin(element)) open.push_back({element});  // `top` is not used after this
  }
}

}  // namespace skelmar::testlib
