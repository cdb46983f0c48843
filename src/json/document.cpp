/*
 * Decodes a JSON text into a Document whose values point into storage it owns. The text first
 * moves into that storage, then a DocumentBuilder scans it there and fills the arena, and the root
 * is kept only once its kind and numbers have passed.
 */
#include "json/document.h"

#include <string_view>
#include <utility>

#include "json/arena.h"
#include "json/document_builder.h"

namespace skelmar::json {

// Lives on the heap so that moving a Document moves only a pointer; a short std::string moved by
// itself could take its characters to a new address.
struct Document::Storage {
  explicit Storage(std::string t) : text(std::move(t)) {}

  std::string text;  // never changed: string values point into it
  detail::Arena arena;
  Value root;
};

// Defaulted here, where Storage is complete, since unique_ptr needs the full type to delete it.
Document::Document() = default;
Document::~Document() = default;
Document::Document(Document&& other) noexcept = default;
Document& Document::operator=(Document&& other) noexcept = default;
Document::Document(std::unique_ptr<Storage> storage) : storage_(std::move(storage)) {}

Value Document::root() const {
  return storage_ ? storage_->root : Value();
}

namespace detail {

class DocumentDecoder {
 public:
  enum class Shape { Any, Object };

  static Result<Document> decode(std::string text, Shape shape) {
    auto storage = std::make_unique<Document::Storage>(std::move(text));
    DocumentBuilder builder(storage->arena);
    // Scans the stored copy, as the parameter has been moved from.
    if (Status s = builder.build(storage->text); !s) return s.error();
    const Value root = builder.root();
    if (Status s = checkShape(builder, root, shape); !s) return s.error();
    storage->root = root;
    return Document(std::move(storage));
  }

 private:
  // A syntactically valid text can still fail: on a value of the wrong kind at the top (which is
  // not looked into), else on a number too large for a double.
  static Status checkShape(const DocumentBuilder& builder, Value root, Shape shape) {
    switch (shape) {
      case Shape::Any:
        break;
      case Shape::Object:
        if (!root.isObject() && !root.isNull()) return wrongKind(root, "an object");
        break;
    }
    // With Shape::Object, [1e999] fails for being a list, while {"a": 1e999} gets this far and
    // fails for its number.
    if (builder.firstTooLarge()) {
      return Error("number " + std::string(*builder.firstTooLarge()) +
                   " is out of range for a double");
    }
    return Status::success();
  }

  static Error wrongKind(Value found, std::string_view expected) {
    return Error("cannot decode " + std::string(kindName(found.kind())) + " into " +
                 std::string(expected));
  }
};

}  // namespace detail

using Decoder = detail::DocumentDecoder;

Result<Document> parse(std::string text) {
  return Decoder::decode(std::move(text), Decoder::Shape::Any);
}

Result<Document> decodeObjectReply(std::string body) {
  return Decoder::decode(std::move(body), Decoder::Shape::Object);
}

}  // namespace skelmar::json
