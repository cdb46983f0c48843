#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/list_stream.h"
#include "json/value.h"
#include "render/value_printer.h"

namespace skelmar::render {

// A member of an object, or (`inner` not empty) a member of the object that is that member.
struct MemberPath {
  std::string_view member;
  std::string_view inner = "";
};

// What was found at a path: its kind and its value as the program prints it ("<nil>" and null
// when absent, as for a member a document does not have).
struct FoundValue {
  json::Kind kind = json::Kind::Null;
  std::string text = "<nil>";
};

// The values of chosen members of one object, printed as its events arrive (see json::ListEntries:
// the object is the one entry): only what the paths name is kept, as text; everything else is
// only read. A repeated key replaces what was found under the member before, as in a document.
class ObjectFields final : public json::ListEntries {
 public:
  explicit ObjectFields(std::span<const MemberPath> paths);

  // What was found for paths[i].
  const FoundValue& operator[](std::size_t i) const { return found_[i].value; }

  void beginEntry() override;
  void endEntry() override {}
  void null() override;
  void boolean(bool b) override;
  void number(double n) override;
  void string(std::string_view s) override;
  void key(std::string_view k) override;
  void beginList() override;
  void endList() override;
  void beginObject() override;
  void endObject() override;

 private:
  struct Found {
    FoundValue value;
    ValuePrinter printer{value.text};
    std::size_t depth = 0;  // while its value is being printed: the depth it began at, else 0
  };

  // Starts printing the value that follows into every path `matches` takes.
  template <class Matches>
  void startAt(Matches matches);
  // Hands an event to every value being printed; `kind` is the kind a value beginning with it has.
  template <class Event>
  void each(json::Kind kind, Event event);
  void ended();

  std::span<const MemberPath> paths_;
  std::vector<Found> found_;
  std::size_t depth_ = 0;  // open lists and objects, the object itself included
  std::string member_;     // the key of the member being read
};

}  // namespace skelmar::render
