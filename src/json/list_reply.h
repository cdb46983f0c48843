#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "json/arena.h"
#include "json/document_builder.h"
#include "json/value.h"
#include "support/error.h"

namespace skelmar::json {

// A reply that holds a list of objects. The whole text is checked when it is decoded, but an
// entry is decoded into values only while it is read, one entry at a time, so that a long list
// takes little more memory than its text.
class ListReply {
 public:
  ListReply() = default;  // no entries

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  // Reads the entries in their order; any number of readers may read one reply.
  class Reader {
   public:
    // How a member of an entry that holds a list or an object is read: whole, or as an empty
    // one of its kind whose content memberText gives (a big nested value then takes no memory
    // beyond its text).
    enum class Nested { Whole, AsText };

    // An entry holds only the members whose keys are among `members` (all when it is empty);
    // the keys must outlive the reader.
    explicit Reader(const ListReply& reply, std::span<const std::string_view> members = {},
                    Nested nested = Nested::Whole);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next entry: an object, or null for an absent one (a JSON null element); valid until
    // the next call. False after the last entry.
    bool next(Value& entry);

    // The JSON text of the value of the member `key` of the entry read last (of the last such
    // member when the key repeats); empty when there is none.
    std::string_view memberText(std::string_view key) const;

   private:
    std::string_view text_;
    std::size_t at_;          // where the next element, or the comma before it, begins
    std::size_t left_;        // entries not read yet
    std::string_view entry_;  // the text of the entry read last; empty for an absent one
    detail::Arena arena_;
    detail::DocumentBuilder builder_{arena_};
  };

 private:
  friend Result<ListReply> decodeListReply(std::string body);

  std::string text_;
  std::size_t first_ = 0;  // where the text of the first element begins
  std::size_t size_ = 0;
};

// Decodes a reply that holds a list of objects: each element an object or null (an absent
// object); JSON null counts as an empty list. A syntax error, a top-level value that is not an
// array, an element that is neither an object nor null, and a number too large for a double
// fail, with the messages of decodeObjectReply.
Result<ListReply> decodeListReply(std::string body);

}  // namespace skelmar::json
