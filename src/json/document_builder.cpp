#include "json/document_builder.h"

#include <algorithm>
#include <span>

namespace skelmar::json::detail {

// Makes the values the builder stores.
struct ValueAccess {
  static Value boolean(bool b) { return Value(Kind::Boolean, b ? 1 : 0, {}); }
  static Value number(double d) {
    Value::Payload p;
    p.number = d;
    return Value(Kind::Number, 0, p);
  }
  static Value string(const char* chars, std::size_t size) {
    Value::Payload p;
    p.chars = chars;
    return Value(Kind::String, size, p);
  }
  static Value list(const Value* items, std::size_t size) {
    Value::Payload p;
    p.items = items;
    return Value(Kind::List, size, p);
  }
  static Value object(const Member* members, std::size_t size) {
    Value::Payload p;
    p.members = members;
    return Value(Kind::Object, size, p);
  }
};

namespace {

// Byte-wise order of keys; most keys of an object differ in their first byte.
bool keyLess(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty() && a[0] != b[0]) {
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  }
  return a < b;
}

// Sorts members by key, keeping members with equal keys in their order. Objects in replies are
// small, so an insertion sort serves them best (and leaves sorted input in one pass).
void sortByKey(Member* first, Member* last) {
  auto less = [](const Member& a, const Member& b) { return keyLess(a.key, b.key); };
  if (last - first > 32) {
    std::stable_sort(first, last, less);
    return;
  }
  for (Member* i = first + (first != last); i < last; ++i) {
    Member m = *i;
    Member* j = i;
    for (; j != first && keyLess(m.key, (j - 1)->key); --j)
      *j = *(j - 1);
    *j = m;
  }
}

}  // namespace

Status DocumentBuilder::build(std::string_view text) {
  // Instantiated here, next to the sink's functions, so that the calls can be inlined.
  return Scanner<DocumentBuilder>(text, *this).run();
}

void DocumentBuilder::add(Value v) {
  if (frames_.empty()) {
    root_ = v;
  } else if (frames_.back().isObject) {
    members_.push_back(Member{key_, v});
  } else {
    items_.push_back(v);
  }
}

void DocumentBuilder::open(bool isObject) {
  frames_.push_back(Frame{isObject ? members_.size() : items_.size(), key_, isObject});
}

void DocumentBuilder::null() {
  add(Value());
}

void DocumentBuilder::boolean(bool b) {
  add(ValueAccess::boolean(b));
}

void DocumentBuilder::number(std::string_view text, NumberValue n) {
  if (n.tooLarge && !firstTooLarge_) firstTooLarge_ = text;
  add(ValueAccess::number(n.value));
}

void DocumentBuilder::string(std::string_view s, bool inText) {
  add(ValueAccess::string(inText ? s.data() : arena_.copy(s), s.size()));
}

void DocumentBuilder::key(std::string_view s, bool inText) {
  key_ = inText ? s : std::string_view(arena_.copy(s), s.size());
}

void DocumentBuilder::beginList() {
  open(false);
}

void DocumentBuilder::beginObject() {
  open(true);
}

void DocumentBuilder::endList() {
  const Frame frame = frames_.back();
  frames_.pop_back();
  const std::span<const Value> items(items_.data() + frame.start, items_.size() - frame.start);
  const Value list = ValueAccess::list(arena_.copy(items), items.size());
  items_.resize(frame.start);
  key_ = frame.key;
  add(list);
}

void DocumentBuilder::endObject() {
  const Frame frame = frames_.back();
  frames_.pop_back();
  Member* const first = members_.data() + frame.start;
  Member* const last = members_.data() + members_.size();
  sortByKey(first, last);
  Member* kept = first;
  for (Member* m = first; m != last; ++m) {
    if (m + 1 != last && (m + 1)->key == m->key) continue;  // a later member has the same key
    *kept++ = *m;
  }
  const std::span<const Member> members(first, static_cast<std::size_t>(kept - first));
  const Value object = ValueAccess::object(arena_.copy(members), members.size());
  members_.resize(frame.start);
  key_ = frame.key;
  add(object);
}

}  // namespace skelmar::json::detail
