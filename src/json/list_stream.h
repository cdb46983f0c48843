#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "json/value.h"
#include "support/error.h"

namespace skelmar::json {

// What the entries of a list reply are handed to, as the reply arrives. An entry is an object or
// an absent one (a JSON null element). Its values come in text order with their escapes resolved
// (views valid only during the call): an absent entry as one null(), an object entry from its own
// beginObject() to its endObject(), every member with its key(), a repeated key too. An entry
// may be begun again before it ends (the first attempt then stops short and counts for nothing);
// an entry counts once endEntry() has been called.
class ListEntries {
 public:
  virtual ~ListEntries() = default;
  virtual void beginEntry() = 0;
  virtual void endEntry() = 0;

  virtual void null() = 0;
  virtual void boolean(bool b) = 0;
  virtual void number(double n) = 0;
  virtual void string(std::string_view s) = 0;
  virtual void key(std::string_view k) = 0;
  virtual void beginList() = 0;
  virtual void endList() = 0;
  virtual void beginObject() = 0;
  virtual void endObject() = 0;
};

// A member's value in an entry, as ChosenMembers get it: of the fields after `kind`, only those
// of its kind mean anything. The views are into the reply or the reader's own buffers, valid only
// during the call.
struct MemberValue {
  bool present = false;  // the entry has the member (the last one, when it is repeated)
  Kind kind = Kind::Null;
  bool plain = false;     // a string of bytes from 0x20 to 0x7F alone
  bool truth = false;     // a boolean's value
  double number = 0;      // a number's value
  std::string_view text;  // a string's value; a number's, a list's or an object's text in the reply
};

// What chosen members of the entries of a list reply go to: one call an entry, once it has been
// read whole (what ListEntries would get of it, reduced to the members asked for).
class ChosenMembers {
 public:
  virtual ~ChosenMembers() = default;
  // The keys of the members wanted, each once.
  virtual std::span<const std::string_view> members() const = 0;
  // An entry: values[i] is what it holds of members()[i]. An absent entry (null) holds none.
  virtual void entry(std::span<const MemberValue> values) = 0;
};

namespace detail {
class MemberSink;
}

// Reads a reply that holds a list of objects in one pass, piece by piece as it arrives, holding no
// more of it than the entry being read: each element an object or null (an absent object), JSON
// null counting as an empty list. Entries go to `entries` as they are read, while the reply is
// still being checked; only finish() tells whether the reply as a whole is one (what was handed
// on before a failure is to be thrown away). A syntax error anywhere, a top-level value that is
// not an array, an element that is neither an object nor null, and a number too large for a
// double fail, with the messages of decodeObjectReply; a syntax error wins over the others, and of
// those the first in text order decides.
class ListStream {
 public:
  explicit ListStream(ListEntries& entries);
  // Hands on only the values of the members `chosen` names, an entry at a time.
  explicit ListStream(ChosenMembers& chosen);
  ~ListStream();
  ListStream(const ListStream&) = delete;
  ListStream& operator=(const ListStream&) = delete;

  // The next piece of the reply. Once the outcome is known the rest is not looked at.
  void feed(std::string_view piece);
  // The reply has ended: whether it holds a list of objects.
  Status finish();
  // The entries read (all of them after a successful finish()).
  std::size_t size() const { return size_; }

 private:
  enum class State : unsigned char { Start, First, Element, AfterElement, AfterList, Whole, Done };

  void advance(bool final, std::size_t stopPast = std::string_view::npos);
  template <class Sink>
  void readElements(Sink& sink, bool final, std::size_t stopPast);
  void failAt(std::size_t offset, std::string_view context);

  ListEntries* entries_ = nullptr;  // where the entries of a reply of the right shape go
  std::unique_ptr<detail::MemberSink> chosen_;  // or, for chosen members, what gathers them
  std::string buffer_;                          // between pieces: the text not yet read, from pos_
  std::string_view text_;    // what is being read: the buffer, or a piece read in place
  std::size_t pos_ = 0;      // in text_ while reading, in buffer_ between pieces
  std::size_t retryAt_ = 0;  // an unfinished element is read again once this much is held
  State state_ = State::Start;
  std::size_t size_ = 0;
  std::optional<Error> syntax_;  // the first syntax error
  std::optional<Error> shape_;   // the first element of the wrong kind, or number too large
};

}  // namespace skelmar::json
