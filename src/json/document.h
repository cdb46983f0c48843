#pragma once

#include <memory>
#include <string>

#include "json/value.h"
#include "support/error.h"

namespace skelmar::json {

namespace detail {
class DocumentDecoder;
}

// A decoded JSON text. It owns the text and everything its values refer to; a Value taken from it
// is valid while the Document (or the Document it has been moved into) lives. Move-only; moving
// leaves every value valid. A default-constructed Document holds null.
class Document {
 public:
  Document();
  ~Document();
  Document(Document&& other) noexcept;
  Document& operator=(Document&& other) noexcept;

  Value root() const;

 private:
  friend class detail::DocumentDecoder;
  struct Storage;

  explicit Document(std::unique_ptr<Storage> storage);

  std::unique_ptr<Storage> storage_;
};

// Decodes a text that is one JSON value (white space around it allowed). Strings have their
// escapes resolved and invalid UTF-8 replaced by U+FFFD; numbers are the nearest double; an object
// that repeats a key keeps the later member. Fails with a one-line message on a syntax error,
// nesting deeper than 10000, or a number too large for a double.
Result<Document> parse(std::string text);

// Decodes a reply that holds one object. The root is that object, or null when the reply is JSON
// null (an absent object: every lookup gives null). Any other kind at the top fails.
Result<Document> decodeObjectReply(std::string body);

}  // namespace skelmar::json
