// Feeds arbitrary bytes to the JSON reader (parse, both reply shapes and the event reader) and to
// the printer that works from the text, and checks what must hold for every input, the printed
// values against the tests' reference printer of a decoded value; any violation aborts the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/document.h"
#include "json/list_stream.h"
#include "json/reader.h"
#include "json/writer.h"
#include "property.h"
#include "render/number_text.h"
#include "render/value_printer.h"
#include "support/utf8.h"
#include "testlib/printed_value.h"
#include "testlib/reference_value_text.h"

using skelmar::fuzzing::check;
using skelmar::fuzzing::isValidUtf8;

namespace {

using skelmar::Result;
using skelmar::Status;
using namespace skelmar::json;

// A decoded string is valid UTF-8 and survives the writer and the reader unchanged.
void checkString(std::string_view s) {
  check(isValidUtf8(s), "decoded string is valid UTF-8");
  std::string written;
  appendString(written, s);
  Result<Document> back = parse(written);
  check(back.ok() && back->root().string() == s, "written string reads back unchanged");
}

// Writes a value as JSON text without recursion, checking every string and the key order on the
// way.
std::string writeChecked(Value root) {
  struct Open {
    Value container;
    std::size_t next;
  };
  std::string out;
  std::vector<Open> open;
  auto write = [&](Value v) {
    switch (v.kind()) {
      case Kind::Null:
        out += "null";
        break;
      case Kind::Boolean:
        out += v.boolean() ? "true" : "false";
        break;
      case Kind::Number: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", v.number());
        out += buffer;
        break;
      }
      case Kind::String:
        checkString(v.string());
        appendString(out, v.string());
        break;
      case Kind::List:
        out += '[';
        open.push_back({v, 0});
        break;
      case Kind::Object: {
        out += '{';
        const auto members = v.members();
        for (std::size_t i = 1; i < members.size(); ++i) {
          check(members[i - 1].key < members[i].key, "object keys strictly ascending");
        }
        open.push_back({v, 0});
        break;
      }
    }
  };
  write(root);
  while (!open.empty()) {
    Open& top = open.back();
    const bool isList = top.container.isList();
    const std::size_t size = isList ? top.container.items().size() : top.container.members().size();
    if (top.next == size) {
      out += isList ? ']' : '}';
      open.pop_back();
      continue;
    }
    const std::size_t i = top.next++;
    if (i > 0) out += ',';
    if (isList) {
      write(top.container.items()[i]);
    } else {
      const Member& m = top.container.members()[i];
      check(top.container[m.key].kind() == m.value.kind(), "lookup finds the member");
      checkString(m.key);
      appendString(out, m.key);
      out += ':';
      write(m.value);  // may grow `open`: `top` is not used after this
    }
  }
  return out;
}

// Checks that the events come in a well-formed order.
struct EventChecker {
  std::vector<bool> inObject;  // per open container
  bool keyPending = false;

  void value() {
    if (!inObject.empty() && inObject.back()) {
      check(keyPending, "a member value follows its key");
    }
    keyPending = false;
  }
  void onNull() { value(); }
  void onBoolean(bool) { value(); }
  void onNumber(double) { value(); }
  void onString(std::string_view s) {
    value();
    check(isValidUtf8(s), "event string is valid UTF-8");
  }
  void onKey(std::string_view s) {
    check(!inObject.empty() && inObject.back() && !keyPending, "a key only inside an object");
    check(isValidUtf8(s), "event key is valid UTF-8");
    keyPending = true;
  }
  void onBeginList() {
    value();
    inObject.push_back(false);
  }
  void onBeginObject() {
    value();
    inObject.push_back(true);
  }
  void onEndList() {
    check(!inObject.empty() && !inObject.back(), "list ends inside a list");
    inObject.pop_back();
  }
  void onEndObject() {
    check(!inObject.empty() && inObject.back() && !keyPending, "object ends after a value");
    inObject.pop_back();
  }
};

// Prints each entry of a list reply with the product's printer as its events arrive.
class PrintedEntries final : public ListEntries {
 public:
  void beginEntry() override {
    current_.clear();
    printer_.reset();
    printer_.restart(current_);
  }
  void endEntry() override {
    check(printer_.between(), "an entry ends whole");
    entries.push_back(current_);
  }
  void null() override { printer_.null(); }
  void boolean(bool b) override { printer_.boolean(b); }
  void number(double n) override { printer_.number(n); }
  void string(std::string_view v) override { printer_.string(v); }
  void key(std::string_view k) override { printer_.key(k); }
  void beginList() override { printer_.beginList(); }
  void endList() override { printer_.endList(); }
  void beginObject() override { printer_.beginObject(); }
  void endObject() override { printer_.endObject(); }

  std::vector<std::string> entries;

 private:
  std::string current_;
  skelmar::render::ValuePrinter printer_{current_};
};

struct ListOutcome {
  Status status;
  std::vector<std::string> entries;
};

// The list reply read in pieces of `piece` bytes.
ListOutcome readList(std::string_view text, std::size_t piece) {
  PrintedEntries printed;
  ListStream list(printed);
  for (std::size_t at = 0; at < text.size(); at += piece)
    list.feed(text.substr(at, piece));
  Status status = list.finish();
  check(!status.ok() || list.size() == printed.entries.size(), "every entry counted");
  return {std::move(status), std::move(printed.entries)};
}

// Chosen members of each entry as the product prints them, "-" for an absent one.
class ChosenPrinted final : public ChosenMembers {
 public:
  explicit ChosenPrinted(std::span<const std::string_view> names) : names_(names) {}
  std::span<const std::string_view> members() const override { return names_; }
  void entry(std::span<const MemberValue> values) override {
    check(values.size() == names_.size(), "a value for each chosen member");
    std::string row;
    for (const MemberValue& value : values) {
      row += '|';
      if (!value.present) {
        row += '-';
        continue;
      }
      switch (value.kind) {
        case Kind::Null:
          row += "<nil>";
          break;
        case Kind::Boolean:
          row += value.truth ? "true" : "false";
          break;
        case Kind::Number:
          skelmar::render::appendNumberText(row, value.number);
          break;
        case Kind::String:
          for (char c : value.plain ? value.text : std::string_view())
            check(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80,
                  "a plain string is plain");
          row += value.text;
          break;
        case Kind::List:
        case Kind::Object: {
          // The value's own text, printed.
          check(skelmar::render::appendPrintedValue(row, value.text).ok(), "a member's text reads");
        }
      }
    }
    rows.push_back(std::move(row));
  }
  std::vector<std::string> rows;

 private:
  std::span<const std::string_view> names_;
};

struct ChosenOutcome {
  Status status;
  std::size_t size;
  std::vector<std::string> rows;
};

// The list reply read for chosen members, in pieces of `piece` bytes.
ChosenOutcome readChosen(std::string_view text, std::size_t piece,
                         std::span<const std::string_view> names) {
  ChosenPrinted chosen(names);
  ListStream list(chosen);
  for (std::size_t at = 0; at < text.size(); at += piece)
    list.feed(text.substr(at, piece));
  Status status = list.finish();
  check(!status.ok() || list.size() == chosen.rows.size(), "every entry counted");
  return {std::move(status), list.size(), std::move(chosen.rows)};
}

// How an entry of the decoded list prints for the chosen members.
std::string chosenRow(Value item, std::span<const std::string_view> names) {
  std::string row;
  for (std::string_view name : names) {
    row += '|';
    const Member* found = nullptr;  // the last member with the key
    for (const Member& member : item.members())
      if (member.key == name) found = &member;
    row += found == nullptr ? "-" : skelmar::testlib::referenceValueText(found->value);
  }
  return row;
}

bool isRangeError(const Result<Document>& r) {
  return !r.ok() && r.error().message().starts_with("number ") &&
         r.error().message().ends_with(" is out of range for a double");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  Result<Document> doc = parse(text);
  EventChecker events;
  const Status read_status = read(text, events);
  const ListOutcome list = readList(text, text.size() + 1);
  // However the reply is cut into pieces, it reads the same.
  const ListOutcome cut = readList(text, 1 + (size == 0 ? 0 : data[0] % 16));
  check(cut.status.ok() == list.status.ok() && cut.entries == list.entries, "pieces read alike");
  check(list.status.ok() || cut.status.error().message() == list.status.error().message(),
        "pieces fail alike");
  Result<Document> object = decodeObjectReply(text);
  // Read for chosen members (the keys the first entry holds, up to eight, and a few more): the
  // same outcome, however cut, as every event.
  std::vector<std::string> keys = {"a", "tid", "title", "n"};
  if (doc.ok() && doc->root().isList() && !doc->root().items().empty()) {
    for (const Member& member : doc->root().items()[0].members())
      if (keys.size() < 12) keys.emplace_back(member.key);
  }
  std::vector<std::string_view> names;
  for (const std::string& key : keys)
    if (std::find(names.begin(), names.end(), key) == names.end()) names.push_back(key);
  const ChosenOutcome chosen = readChosen(text, text.size() + 1, names);
  const ChosenOutcome chosenCut = readChosen(text, 1 + (size < 2 ? 0 : data[1] % 97), names);
  check(chosen.status.ok() == list.status.ok() && chosenCut.status.ok() == list.status.ok(),
        "chosen members read alike");
  check(list.status.ok() || (chosen.status.error().message() == list.status.error().message() &&
                             chosenCut.status.error().message() == list.status.error().message()),
        "chosen members fail alike");
  check(chosen.rows == chosenCut.rows, "chosen members in pieces");

  // One grammar: the event reader fails exactly where parse fails on syntax, with its message.
  if (read_status.ok()) {
    check(events.inObject.empty(), "all containers closed");
    check(doc.ok() || isRangeError(doc), "parse fails only on range when read succeeds");
  } else {
    check(!doc.ok() && doc.error().message() == read_status.error().message(), "same error");
    check(!list.status.ok() && list.status.error().message() == read_status.error().message(),
          "same error");
    check(!object.ok() && object.error().message() == read_status.error().message(), "same error");
  }

  if (doc.ok()) {
    // Writing the document and reading it back gives the same document.
    const std::string written = writeChecked(doc->root());
    Result<Document> again = parse(written);
    check(again.ok(), "written document parses");
    check(writeChecked(again->root()) == written, "written document reads back the same");

    const Value root = doc->root();
    bool objectsOnly = root.isList();
    for (Value item : root.items())
      objectsOnly = objectsOnly && (item.isObject() || item.isNull());
    check(list.status.ok() == (root.isNull() || objectsOnly), "list reply shape");
    check(object.ok() == (root.isNull() || root.isObject()), "object reply shape");

    // Printed as the reader's events arrive, in text order, a value reads as its decoded form
    // (members sorted, a repeated key resolved) prints; so does the decoded value itself.
    const std::string reference = skelmar::testlib::referenceValueText(root);
    check(skelmar::testlib::valueText(root) == reference, "the decoded value prints as it should");
    std::string fromEvents;
    check(skelmar::render::appendPrintedValue(fromEvents, text).ok(), "read for printing");
    check(fromEvents == reference, "printed from the events as from the decoded value");
  }
  if (list.status.ok()) {
    // Read as it arrives, each entry prints as the element of the whole document.
    check(doc.ok(), "a list reply parses");
    const std::span<const Value> items =
        doc->root().isNull() ? std::span<const Value>() : doc->root().items();
    check(list.entries.size() == items.size(), "every entry");
    for (std::size_t i = 0; i < items.size(); ++i)
      check(list.entries[i] == skelmar::testlib::referenceValueText(items[i]), "same entry");
    check(chosen.rows.size() == items.size(), "every entry chosen from");
    for (std::size_t i = 0; i < items.size(); ++i)
      check(chosen.rows[i] == chosenRow(items[i], names), "chosen members as decoded");
  }
  if (object.ok()) {
    check(object->root().isNull() || object->root().isObject(), "object reply root");
  }
  return 0;
}
