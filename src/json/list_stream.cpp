#include "json/list_stream.h"

#include <algorithm>

#include "json/member_sink.h"
#include "json/scanner.h"
#include "json/value.h"

namespace skelmar::json {
namespace {

// How much of the reply is held at first; an entry longer than that makes it grow.
constexpr std::size_t kBufferBytes = 256 << 10;
// Of a piece that comes while an unfinished element is held, how much joins it at least.
constexpr std::size_t kJoinBytes = 1 << 10;
// Near the end of what has arrived, a fault may still be a character cut in two.
constexpr std::size_t kLongestCharacter = 4;

Error wrongKind(Kind found, std::string_view expected) {
  return Error("cannot decode " + std::string(kindName(found)) + " into " + std::string(expected));
}

// The scanner's sink for the elements of the list: hands the values of an element on to the
// entries when the element is one they take, and notes the first number too large for a double.
class ElementSink {
 public:
  static constexpr bool kViewsOfText = false;  // what it hands on is copied by the entries
  explicit ElementSink(ListEntries& target) : target_(target) {}

  // The next element; `taken` when it goes to the entries (else it is only checked).
  void start(bool taken) {
    entries_ = taken ? &target_ : nullptr;
    tooLarge_ = {};
    if (taken) target_.beginEntry();
  }
  void deliver() { target_.endEntry(); }

  void null() {
    if (entries_ != nullptr) entries_->null();
  }
  void boolean(bool b) {
    if (entries_ != nullptr) entries_->boolean(b);
  }
  void number(std::string_view text, detail::NumberValue n) {
    if (n.tooLarge && tooLarge_.empty()) tooLarge_ = text;
    if (entries_ != nullptr) entries_->number(n.value);
  }
  void string(std::string_view s, bool) {
    if (entries_ != nullptr) entries_->string(s);
  }
  void key(std::string_view k, bool) {
    if (entries_ != nullptr) entries_->key(k);
  }
  void beginList() {
    if (entries_ != nullptr) entries_->beginList();
  }
  void endList() {
    if (entries_ != nullptr) entries_->endList();
  }
  void beginObject() {
    if (entries_ != nullptr) entries_->beginObject();
  }
  void endObject() {
    if (entries_ != nullptr) entries_->endObject();
  }

  // The text of the element's first number too large for a double (empty: none).
  std::string_view tooLarge() const { return tooLarge_; }

 private:
  ListEntries& target_;
  ListEntries* entries_ = nullptr;
  std::string_view tooLarge_;  // a view into the scanned text
};

// The kind of the value that begins with `c`, when the value turns out well formed.
Kind kindStartingWith(char c) {
  switch (c) {
    case '{':
      return Kind::Object;
    case '[':
      return Kind::List;
    case '"':
      return Kind::String;
    case 't':
    case 'f':
      return Kind::Boolean;
    case 'n':
      return Kind::Null;
    default:
      return Kind::Number;
  }
}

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

ListStream::ListStream(ChosenMembers& chosen)
    : chosen_(std::make_unique<detail::MemberSink>(chosen)) {
  buffer_.reserve(kBufferBytes);
}

ListStream::~ListStream() = default;

void ListStream::feed(std::string_view piece) {
  while (state_ != State::Done) {
    if (pos_ == buffer_.size() && state_ != State::Whole) {
      // Nothing held: the piece is read where it is, and only what it leaves unfinished is kept.
      text_ = piece;
      pos_ = 0;
      advance(false);
      buffer_.assign(state_ == State::Done ? std::string_view() : piece.substr(pos_));
      pos_ = 0;
      return;
    }
    // Something held (an unfinished element, mostly): only as much of the piece joins it as it
    // takes to finish it, at least a little and then as much as a read again asks for.
    const std::size_t held = buffer_.size() - pos_;
    std::size_t take = piece.size();
    if (state_ != State::Whole) {
      take = std::min(take, std::max(kJoinBytes, retryAt_ > held ? retryAt_ - held : 0));
    }
    // What has been read goes before the buffer would have to grow.
    if (pos_ != 0 && buffer_.size() + take > buffer_.capacity()) {
      buffer_.erase(0, pos_);
      pos_ = 0;
    }
    buffer_.append(piece.substr(0, take));
    text_ = buffer_;
    if (take == piece.size()) {
      advance(false);
      return;
    }
    advance(false, buffer_.size() - take);
    // Once reading has gone past what was held, what it has not read is still in the piece:
    // the buffer lets go of it and the piece is read from there in place.
    const std::size_t unread = buffer_.size() - pos_;
    if (unread <= take) {
      piece.remove_prefix(take - unread);
      buffer_.clear();
      pos_ = 0;
    } else {
      piece.remove_prefix(take);
    }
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

// Reads on as far as what is held allows; `final` when nothing more will come. Stops early after
// an element that ends at or beyond `stopPast`.
void ListStream::advance(bool final, std::size_t stopPast) {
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
        if (chosen_) {
          readElements(*chosen_, final, stopPast);
        } else {
          ElementSink sink(*entries_);
          readElements(sink, final, stopPast);
        }
        if (state_ == State::Element || state_ == State::Done || pos_ >= stopPast) return;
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
        if (Status s = detail::Scanner<KindSink>(text_.substr(pos_), sink).run(); !s) {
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

// Reads the elements from pos_ on, each once all of it is held (or nothing more will come), and
// the commas between them, up to the first element that ends at or beyond `stopPast`.
template <class Sink>
void ListStream::readElements(Sink& sink, bool final, std::size_t stopPast) {
  detail::Scanner<Sink> scanner(text_, sink, detail::kMaxDepth - 1);
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  // (A long entry made the buffer grow: it shrinks after the entry, see below.)
  const bool grown = text_.data() == buffer_.data() && buffer_.capacity() > 4 * kBufferBytes;
  for (;;) {
    if (!final && text_.size() - pos_ < retryAt_) return;
    // The element's first byte tells its kind: the entries get an object or null (from its first
    // value on), nothing of any other kind, nor anything once the reply has the wrong shape.
    const char* const first = detail::skipSpace(begin + pos_, end);
    const bool taken = !shape_ && first != end && (*first == '{' || *first == 'n');
    sink.start(taken);
    // An entry of the usual kind is read the fast way when the sink has one; any other from its
    // beginning again, by the scanner.
    const char* fast = nullptr;
    if constexpr (requires { sink.readFlat(first, end); }) {
      if (taken && *first == '{') {
        fast = sink.readFlat(first, end);
        if (fast == nullptr) sink.start(taken);
      }
    }
    if (fast != nullptr && fast != end && !grown && !shape_ && sink.tooLarge().empty()) {
      // The common case, an entry read the fast way and whole with nothing to note: it counts.
      retryAt_ = 0;
      sink.deliver();
      ++size_;
      pos_ = static_cast<std::size_t>(fast - begin);
      state_ = State::AfterElement;
      if (pos_ >= stopPast || *fast != ',') return;
      ++pos_;
      state_ = State::Element;
      continue;
    }
    std::size_t at = pos_;
    Status s = Status::success();
    if (fast != nullptr) {
      at = static_cast<std::size_t>(fast - begin);
    } else {
      s = scanner.runPrefix(at);
    }
    // Unfinished: the text stops inside the element or right after it (where a number could go
    // on), or a fault sits where a character may be cut in two. It is read again once twice as
    // much is held, so that a long element is read a bounded number of times.
    const bool unfinished =
        s ? at == text_.size() : scanner.errorOffset() + kLongestCharacter > text_.size();
    if (!final && unfinished) {
      retryAt_ = 2 * (text_.size() - pos_);
      return;
    }
    retryAt_ = 0;
    if (!s) {
      syntax_.emplace(s.error());
      state_ = State::Done;
      return;
    }
    pos_ = at;
    state_ = State::AfterElement;
    bool counts = false;
    if (!shape_) {
      if (!taken) {
        shape_.emplace(wrongKind(kindStartingWith(*first), "an object"));
      } else if (!sink.tooLarge().empty()) {
        shape_.emplace("number " + std::string(sink.tooLarge()) + " is out of range for a double");
      } else {
        counts = true;
      }
    }
    // A sink that hands on views of the text delivers while the text is where it was read; any
    // other once the room of a long entry has gone.
    if (counts && Sink::kViewsOfText) sink.deliver();
    const bool shrink = grown;
    if (shrink) {
      // A long entry made the buffer grow: its room goes before the entry's cells are kept.
      std::string rest;
      rest.reserve(std::max(kBufferBytes, buffer_.size() - pos_));
      rest.append(buffer_, pos_);
      buffer_.swap(rest);
      text_ = buffer_;
      pos_ = 0;
    }
    if (counts && !Sink::kViewsOfText) sink.deliver();
    size_ += counts ? 1 : 0;
    if (shrink || pos_ >= stopPast) return;  // (after a shrink, the scanner reads the old text)
    // The comma to the next element (the scan stopped after the white space behind this one).
    if (pos_ == text_.size() || text_[pos_] != ',') return;
    ++pos_;
    state_ = State::Element;
  }
}

}  // namespace skelmar::json
