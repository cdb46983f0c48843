#include "json/object_reply.h"

#include <string>

#include "json/document.h"
#include "json/scanner.h"

namespace skelmar::json {
namespace {

// The scanner's sink: hands the values on once the first of them has shown an object or null,
// and notes whether the reply can be one and whether a number is too large for a double.
class ObjectSink {
 public:
  explicit ObjectSink(ListEntries& entries) : entries_(entries) {}

  void null() {
    if (first(true)) entries_.null();
  }
  void boolean(bool b) {
    if (first(false)) entries_.boolean(b);
  }
  void number(std::string_view, detail::NumberValue n) {
    tooLarge_ = tooLarge_ || n.tooLarge;
    if (first(false)) entries_.number(n.value);
  }
  void string(std::string_view s, bool) {
    if (first(false)) entries_.string(s);
  }
  void key(std::string_view k, bool) {
    if (taken_) entries_.key(k);
  }
  void beginList() {
    if (first(false)) entries_.beginList();
  }
  void endList() {
    if (taken_) entries_.endList();
  }
  void beginObject() {
    if (first(true)) entries_.beginObject();
  }
  void endObject() {
    if (taken_) entries_.endObject();
  }

  // An object or null with no number too large: decodeObjectReply takes it as it is.
  bool fits() const { return taken_ && !tooLarge_; }

 private:
  // Whether the value goes on; the reply's first value decides for all of them.
  bool first(bool objectOrNull) {
    if (!begun_) {
      begun_ = true;
      taken_ = objectOrNull;
      if (taken_) entries_.beginEntry();
    }
    return taken_;
  }

  ListEntries& entries_;
  bool begun_ = false;
  bool taken_ = false;
  bool tooLarge_ = false;
};

}  // namespace

Status readObjectReply(std::string_view body, ListEntries& entries) {
  ObjectSink sink(entries);
  if (detail::Scanner<ObjectSink>(body, sink).run() && sink.fits()) {
    entries.endEntry();
    return Status::success();
  }
  // A faulty reply is read again whole, for the message that names its first fault.
  Result<Document> decoded = decodeObjectReply(std::string(body));
  if (!decoded) return decoded.error();
  return Error("the reply could not be read as an object");  // not reached: both read alike
}

}  // namespace skelmar::json
