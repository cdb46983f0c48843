#include "json/list_reply.h"

#include <optional>
#include <string>
#include <utility>

#include "json/scanner.h"

namespace skelmar::json {
namespace {

// The scanner's sink for the check of a whole list reply: it keeps no values, only what decides
// the outcome. Of a value of the wrong kind and a number too large for a double, the first in
// text order decides; a value of the wrong kind is not looked into.
class ListCheck {
 public:
  void null() { value(Kind::Null); }
  void boolean(bool) { value(Kind::Boolean); }
  void number(std::string_view text, detail::NumberValue n) {
    value(Kind::Number);
    if (n.tooLarge && !tooLarge_) {
      tooLarge_ = text;
      tooLargeElement_ = elements_;  // in the element just counted, or the top-level value
    }
  }
  void string(std::string_view, bool) { value(Kind::String); }
  void key(std::string_view, bool) {}
  void beginList() {
    value(Kind::List);
    ++depth_;
  }
  void endList() { --depth_; }
  void beginObject() {
    value(Kind::Object);
    ++depth_;
  }
  void endObject() { --depth_; }

  // The outcome once the whole text has been scanned without a syntax error.
  Status outcome() const {
    if (root_ == Kind::Null) return Status::success();
    if (root_ != Kind::List) return wrongKind(root_, "a list of objects");
    if (wrongElement_ != 0 && !(tooLarge_ && tooLargeElement_ < wrongElement_))
      return wrongKind(wrongKind_, "an object");
    if (tooLarge_)
      return Error("number " + std::string(*tooLarge_) + " is out of range for a double");
    return Status::success();
  }
  std::size_t elements() const { return root_ == Kind::List ? elements_ : 0; }

 private:
  void value(Kind kind) {
    if (depth_ == 0) {
      root_ = kind;
    } else if (depth_ == 1 && root_ == Kind::List) {
      ++elements_;
      if (kind != Kind::Object && kind != Kind::Null && wrongElement_ == 0) {
        wrongElement_ = elements_;
        wrongKind_ = kind;
      }
    }
  }
  static Error wrongKind(Kind found, std::string_view expected) {
    return Error("cannot decode " + std::string(kindName(found)) + " into " +
                 std::string(expected));
  }

  std::size_t depth_ = 0;
  Kind root_ = Kind::Null;
  std::size_t elements_ = 0;      // top-level elements so far
  std::size_t wrongElement_ = 0;  // the first element of the wrong kind, counted from 1; 0: none
  Kind wrongKind_ = Kind::Null;
  std::optional<std::string_view> tooLarge_;
  std::size_t tooLargeElement_ = 0;  // the element that holds it, counted from 1; 0: none
};

// The scanner's sink that keeps nothing.
struct IgnoreAll {
  void null() {}
  void boolean(bool) {}
  void number(std::string_view, detail::NumberValue) {}
  void string(std::string_view, bool) {}
  void key(std::string_view, bool) {}
  void beginList() {}
  void endList() {}
  void beginObject() {}
  void endObject() {}
};

// The scanner's sink for one string: keeps its decoded text.
struct KeyText : IgnoreAll {
  void string(std::string_view s, bool) { text.assign(s); }
  std::string text;
};

}  // namespace

Result<ListReply> decodeListReply(std::string body) {
  ListCheck check;
  if (Status s = detail::Scanner<ListCheck>(body, check).run(); !s) return s.error();
  if (Status s = check.outcome(); !s) return s.error();
  ListReply reply;
  reply.size_ = check.elements();
  if (reply.size_ != 0) {
    const char* text = body.data();
    reply.first_ = static_cast<std::size_t>(detail::skipSpace(text, text + body.size()) - text) + 1;
  }
  reply.text_ = std::move(body);
  return reply;
}

ListReply::Reader::Reader(const ListReply& reply, std::span<const std::string_view> members,
                          Nested nested)
    : text_(reply.text_), at_(reply.first_), left_(reply.size_) {
  builder_.keepOnly(members);
  if (nested == Nested::AsText) builder_.keepContainersEmpty();
}

bool ListReply::Reader::next(Value& entry) {
  if (left_ == 0) return false;
  --left_;
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  const char* p = detail::skipSpace(begin + at_, end);
  if (*p == ',') p = detail::skipSpace(p + 1, end);
  if (*p == 'n') {
    entry = Value();
    entry_ = {};
    at_ = static_cast<std::size_t>(p - begin) + 4;
    return true;
  }
  arena_ = detail::Arena();  // the previous entry's values go
  const std::size_t start = static_cast<std::size_t>(p - begin);
  at_ = start + builder_.buildPrefix(text_.substr(start));
  entry = builder_.root();
  entry_ = text_.substr(start, at_ - start);
  return true;
}

std::string_view ListReply::Reader::memberText(std::string_view key) const {
  if (entry_.empty()) return {};
  const char* const end = entry_.data() + entry_.size();
  const auto rest = [end](const char* from) {
    return std::string_view(from, static_cast<std::size_t>(end - from));
  };
  std::string_view found;
  KeyText name;
  IgnoreAll ignore;
  // The entry has been checked whole: a '{', members "key": value apart by commas, a '}'.
  const char* p = detail::skipSpace(entry_.data() + 1, end);
  while (*p == '"') {
    std::size_t used = 0;
    static_cast<void>(detail::Scanner<KeyText>(rest(p), name).runPrefix(used));
    p = detail::skipSpace(p + used + 1, end);  // past the colon
    static_cast<void>(detail::Scanner<IgnoreAll>(rest(p), ignore).runPrefix(used));
    if (name.text == key) found = std::string_view(p, used);
    p += used;
    if (*p == ',') p = detail::skipSpace(p + 1, end);
  }
  return found;
}

}  // namespace skelmar::json
