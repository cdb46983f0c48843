#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/app.h"
#include "json/document.h"
#include "json/writer.h"
#include "platform/output.h"
#include "render/list_table.h"
#include "render/object_fields.h"

// The shapes every resource command prints: a listing table, a detail view, a confirmation with
// fields, a deletion. Each family file describes its columns and fields; the printing lives here.
namespace skelmar::commands {

// One column of a listing: its title and how the cell comes from the entry's member.
using Column = render::ListColumn;

// One line of a detail view or confirmation: "<label><prefix><value>\n", the value by value
// rendering of the object's member.
struct Field {
  std::string_view label;
  std::string_view member;
  std::string_view prefix = "";
};

// The path of one resource: the prefix and the identifier as one percent-encoded segment.
std::string resourcePath(std::string_view prefix, std::string_view tid);

// Sets the member only when the value is not empty (an optional target of a request).
void setIfGiven(json::TextObject& body, std::string_view member, std::string value);

// GET `path`, a list of objects: `emptyMessage` when it has none, else the aligned table.
int listResources(App& app, platform::Output& out, std::string_view path,
                  std::string_view emptyMessage, std::span<const Column> columns);

// What was found at the members a view's extra lines read, in their order.
class FoundMembers {
 public:
  FoundMembers(const render::ObjectFields& found, std::size_t first)
      : found_(found), first_(first) {}
  const render::FoundValue& operator[](std::size_t i) const { return found_[first_ + i]; }

 private:
  const render::ObjectFields& found_;
  std::size_t first_;
};

// Lines a view adds after its fields: the members they read, and how they are appended to the
// view's text from what was found there.
struct MoreLines {
  std::span<const render::MemberPath> members;
  void (*write)(std::string& view, const FoundMembers& found) = nullptr;
};

// GET `path`, one object: the title, the separator, the fields and then `more`, written at once
// when all of it is made (nothing of the view is written when that runs out of memory). The reply
// is read once, keeping only the values the view shows. False when the request or the decoding
// failed (and was reported).
bool showResource(App& app, platform::Output& out, std::string_view path, std::string_view title,
                  std::span<const Field> fields, const MoreLines& more = {});

// Sends `body` to `path` with `method` (POST creates, PATCH or PUT would change), one object
// back: the confirmation line and the fields, as showResource shows them.
bool sendAndShow(App& app, platform::Output& out, std::string_view method, std::string_view path,
                 const json::TextObject& body, std::string_view confirmation,
                 std::span<const Field> fields);

// DELETE `path`; the reply is not read. The confirmation line on success.
int deleteResource(App& app, platform::Output& out, std::string_view path,
                   std::string_view confirmation);

}  // namespace skelmar::commands
