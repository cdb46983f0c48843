#include "json/list_stream.h"

#include <algorithm>

#include "json/scanner.h"
#include "json/value.h"

namespace skelmar::json {
namespace {

// How much of the reply is held at first; an entry longer than that makes it grow.
constexpr std::size_t kBufferBytes = 256 << 10;
// Near the end of what has arrived, a fault may still be a character cut in two.
constexpr std::size_t kLongestCharacter = 4;

Error wrongKind(Kind found, std::string_view expected) {
  return Error("cannot decode " + std::string(kindName(found)) + " into " + std::string(expected));
}

// The scanner's sink for one element of the list: hands an object or null on to the entries,
// notes the kind of any other and the first number too large for a double.
class ElementSink {
 public:
  explicit ElementSink(ListEntries* entries) : entries_(entries) {}

  void null() {
    if (first(Kind::Null)) entries_->null();
  }
  void boolean(bool b) {
    if (first(Kind::Boolean)) entries_->boolean(b);
  }
  void number(std::string_view text, detail::NumberValue n) {
    if (n.tooLarge && !tooLarge_) tooLarge_.emplace(text);
    if (first(Kind::Number)) entries_->number(n.value);
  }
  void string(std::string_view s, bool) {
    if (first(Kind::String)) entries_->string(s);
  }
  void key(std::string_view k, bool) {
    if (entries_ != nullptr) entries_->key(k);
  }
  void beginList() {
    if (first(Kind::List)) entries_->beginList();
  }
  void endList() {
    if (entries_ != nullptr) entries_->endList();
  }
  void beginObject() {
    if (first(Kind::Object)) entries_->beginObject();
  }
  void endObject() {
    if (entries_ != nullptr) entries_->endObject();
  }

  // The element's kind, when it has begun.
  std::optional<Kind> kind() const { return kind_; }
  const std::optional<std::string>& tooLarge() const { return tooLarge_; }

 private:
  // Whether a value is handed on; the element's first one decides about all of them.
  bool first(Kind kind) {
    if (!kind_) {
      kind_ = kind;
      if (kind != Kind::Object && kind != Kind::Null) entries_ = nullptr;
      if (entries_ != nullptr) entries_->beginEntry();
    }
    return entries_ != nullptr;
  }

  ListEntries* entries_;
  std::optional<Kind> kind_;
  std::optional<std::string> tooLarge_;
};

// The scanner's sink for a whole reply that is not an array: its kind, and nothing else.
struct KindSink {
  void null() { value(Kind::Null); }
  void boolean(bool) { value(Kind::Boolean); }
  void number(std::string_view, detail::NumberValue) { value(Kind::Number); }
  void string(std::string_view, bool) { value(Kind::String); }
  void key(std::string_view, bool) {}
  void beginList() { value(Kind::List); }
  void endList() {}
  void beginObject() { value(Kind::Object); }
  void endObject() {}
  void value(Kind k) {
    if (!kind) kind = k;
  }
  std::optional<Kind> kind;
};

}  // namespace

ListStream::ListStream(ListEntries& entries) : entries_(&entries) {
  buffer_.reserve(kBufferBytes);
}

void ListStream::feed(std::string_view piece) {
  if (state_ == State::Done) return;
  if (pos_ == buffer_.size() && state_ != State::Whole) {
    // Nothing held: the piece is read where it is, and only what it leaves unfinished is kept.
    text_ = piece;
    pos_ = 0;
    advance(false);
    buffer_.assign(state_ == State::Done ? std::string_view() : piece.substr(pos_));
    pos_ = 0;
  } else {
    // What has been read goes before the buffer would have to grow.
    if (pos_ != 0 && buffer_.size() + piece.size() > buffer_.capacity()) {
      buffer_.erase(0, pos_);
      pos_ = 0;
    }
    buffer_.append(piece);
    text_ = buffer_;
    advance(false);
  }
}

Status ListStream::finish() {
  text_ = buffer_;
  advance(true);
  state_ = State::Done;
  if (syntax_) return *syntax_;
  if (shape_) return *shape_;
  return Status::success();
}

void ListStream::failAt(std::size_t offset, std::string_view context) {
  syntax_.emplace(detail::invalidCharacter(text_, offset, context));
  state_ = State::Done;
}

// Reads on as far as what is held allows; `final` when nothing more will come.
void ListStream::advance(bool final) {
  for (;;) {
    const char* const begin = text_.data();
    const char* const end = begin + text_.size();
    const char* p = begin + pos_;
    if (state_ != State::Element && state_ != State::Whole && state_ != State::Done) {
      p = detail::skipSpace(p, end);
      pos_ = static_cast<std::size_t>(p - begin);
      if (p == end) {
        if (final && state_ != State::AfterList) syntax_.emplace(detail::unexpectedEnd());
        if (final) state_ = State::Done;
        return;
      }
    }
    const bool cutShort = !final && static_cast<std::size_t>(end - p) < kLongestCharacter;
    switch (state_) {
      case State::Start:
        if (*p == '[') {
          ++pos_;
          state_ = State::First;
        } else {
          state_ = State::Whole;  // not a list: checked whole once it has all arrived
        }
        break;
      case State::First:
        if (*p == ']') {
          ++pos_;
          state_ = State::AfterList;
        } else {
          state_ = State::Element;
        }
        break;
      case State::Element:
        if (!final && text_.size() - pos_ < retryAt_) return;
        readElement(final);
        if (state_ == State::Element || state_ == State::Done) return;
        break;
      case State::AfterElement:
        if (*p == ',') {
          ++pos_;
          state_ = State::Element;
        } else if (*p == ']') {
          ++pos_;
          state_ = State::AfterList;
        } else if (cutShort) {
          return;
        } else {
          return failAt(pos_, "after array element");
        }
        break;
      case State::AfterList:
        if (cutShort) return;
        return failAt(pos_, "after top-level value");
      case State::Whole: {
        if (!final) return;
        KindSink sink;
        if (Status s = detail::Scanner<KindSink>(text_.substr(pos_), sink).run();
            !s) {
          syntax_.emplace(s.error());
        } else if (sink.kind != Kind::Null) {
          shape_.emplace(wrongKind(*sink.kind, "a list of objects"));
        }
        state_ = State::Done;
        return;
      }
      case State::Done:
        return;
    }
  }
}

// Reads the element at pos_, when all of it is held (or nothing more will come).
void ListStream::readElement(bool final) {
  const std::string_view text = text_.substr(pos_);
  ElementSink sink(shape_ ? nullptr : entries_);
  detail::Scanner<ElementSink> scanner(text, sink, detail::kMaxDepth - 1);
  std::size_t used = 0;
  Status s = scanner.runPrefix(used);
  // Unfinished: the text stops inside the element or right after it (where a number could go
  // on), or a fault sits where a character may be cut in two. It is read again once twice as
  // much is held, so that a long element is read a bounded number of times.
  const bool unfinished =
      s ? used == text.size() : scanner.errorOffset() + kLongestCharacter > text.size();
  if (!final && unfinished) {
    retryAt_ = 2 * text.size();
    return;
  }
  retryAt_ = 0;
  if (!s) {
    syntax_.emplace(s.error());
    state_ = State::Done;
    return;
  }
  pos_ += used;
  state_ = State::AfterElement;
  if (text_.data() == buffer_.data() && buffer_.capacity() > 4 * kBufferBytes) {
    // A long entry made the buffer grow: its room goes before the entry's cells are kept.
    std::string rest;
    rest.reserve(std::max(kBufferBytes, buffer_.size() - pos_));
    rest.append(buffer_, pos_);
    buffer_.swap(rest);
    text_ = buffer_;
    pos_ = 0;
  }
  if (shape_) return;
  const Kind kind = sink.kind().value_or(Kind::Null);
  if (kind != Kind::Object && kind != Kind::Null) {
    shape_.emplace(wrongKind(kind, "an object"));
  } else if (sink.tooLarge()) {
    shape_.emplace("number " + *sink.tooLarge() + " is out of range for a double");
  } else {
    entries_->endEntry();
    ++size_;
  }
}

}  // namespace skelmar::json
