#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "commands/app.h"
#include "json/document.h"
#include "json/writer.h"
#include "platform/output.h"
#include "render/list_table.h"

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

// Lines a view adds after its fields, appended to the view's text from the reply's object.
using MoreLines = std::function<void(std::string& view, json::Value object)>;

// GET `path`, one object: the title, the separator, the fields and then `more`, written at once
// when all of it is made (nothing of the view is written when that runs out of memory). Gives the
// reply, or nothing when the request or the decoding failed (and was reported).
std::optional<json::Document> showResource(App& app, platform::Output& out, std::string_view path,
                                           std::string_view title, std::span<const Field> fields,
                                           const MoreLines& more = {});

// Sends `body` to `path` with `method` (POST creates, PATCH or PUT would change), one object
// back: the confirmation line and the fields. Gives the reply as showResource does.
std::optional<json::Document> sendAndShow(App& app, platform::Output& out, std::string_view method,
                                          std::string_view path, const json::TextObject& body,
                                          std::string_view confirmation,
                                          std::span<const Field> fields);

// The fields of an object, one line each.
void writeFields(platform::Output& out, json::Value object, std::span<const Field> fields);

// DELETE `path`; the reply is not read. The confirmation line on success.
int deleteResource(App& app, platform::Output& out, std::string_view path,
                   std::string_view confirmation);

}  // namespace skelmar::commands
