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
    // An entry holds only the members whose keys are among `members` (all when it is empty);
    // the keys must outlive the reader.
    explicit Reader(const ListReply& reply, std::span<const std::string_view> members = {});
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The next entry: an object, or null for an absent one (a JSON null element); valid until
    // the next call. False after the last entry.
    bool next(Value& entry);

   private:
    std::string_view text_;
    std::size_t at_;    // where the next element, or the comma before it, begins
    std::size_t left_;  // entries not read yet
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
