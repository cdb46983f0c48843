#include "render/object_fields.h"

namespace skelmar::render {

ObjectFields::ObjectFields(std::span<const MemberPath> paths)
    : paths_(paths), found_(paths.size()) {}

void ObjectFields::beginEntry() {
  for (Found& found : found_) {
    found.value = FoundValue();
    found.printer.reset();
    found.depth = 0;
  }
  depth_ = 0;
  member_.clear();
}

template <class Matches>
void ObjectFields::startAt(Matches matches) {
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    if (!matches(paths_[i])) continue;
    Found& found = found_[i];
    found.value.text.clear();
    found.printer.reset();
    found.depth = depth_;
  }
}

template <class Event>
void ObjectFields::each(json::Kind kind, Event event) {
  for (Found& found : found_) {
    if (found.depth == 0) continue;
    if (depth_ == found.depth) found.value.kind = kind;  // the value's first event
    event(found.printer);
  }
}

// A value of a path ends when its depth is back where it began.
void ObjectFields::ended() {
  for (Found& found : found_)
    if (found.depth == depth_) found.depth = 0;
}

void ObjectFields::key(std::string_view k) {
  if (depth_ == 1) {
    // A member of the object: its value, and what was found inside it before, start afresh.
    member_.assign(k);
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      if (paths_[i].member == k && !paths_[i].inner.empty()) found_[i].value = FoundValue();
    }
    startAt([&](const MemberPath& path) { return path.member == k && path.inner.empty(); });
  } else {
    each(json::Kind::Null, [&](ValuePrinter& printer) { printer.key(k); });
    // A key two levels down belongs to the object that is the member's value itself (inside a
    // list it would be deeper).
    if (depth_ == 2) {
      startAt([&](const MemberPath& path) {
        return !path.inner.empty() && path.member == member_ && path.inner == k;
      });
    }
  }
}

void ObjectFields::null() {
  each(json::Kind::Null, [](ValuePrinter& printer) { printer.null(); });
  ended();
}

void ObjectFields::boolean(bool b) {
  each(json::Kind::Boolean, [b](ValuePrinter& printer) { printer.boolean(b); });
  ended();
}

void ObjectFields::number(double n) {
  each(json::Kind::Number, [n](ValuePrinter& printer) { printer.number(n); });
  ended();
}

void ObjectFields::string(std::string_view s) {
  each(json::Kind::String, [s](ValuePrinter& printer) { printer.string(s); });
  ended();
}

void ObjectFields::beginList() {
  each(json::Kind::List, [](ValuePrinter& printer) { printer.beginList(); });
  ++depth_;
}

void ObjectFields::endList() {
  --depth_;
  each(json::Kind::List, [](ValuePrinter& printer) { printer.endList(); });
  ended();
}

void ObjectFields::beginObject() {
  each(json::Kind::Object, [](ValuePrinter& printer) { printer.beginObject(); });
  ++depth_;
}

void ObjectFields::endObject() {
  --depth_;
  each(json::Kind::Object, [](ValuePrinter& printer) { printer.endObject(); });
  ended();
}

}  // namespace skelmar::render
