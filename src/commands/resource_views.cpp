#include "commands/resource_views.h"

#include <algorithm>
#include <vector>

#include "api/url.h"
#include "commands/outcome.h"
#include "render/detail_view.h"
#include "render/json_text.h"
#include "render/status_mark.h"
#include "render/table.h"
#include "render/truncate.h"
#include "render/value_text.h"

namespace skelmar::commands {
namespace {

// The cell of one column for the entry: a view of the member's own text when the cell is that
// text unchanged, else made in `text`. A list or object is printed from its JSON text, which the
// reader keeps in place of its values.
std::string_view cellText(std::string& text, const Column& column, json::Value entry,
                          const json::ListReply::Reader& entries) {
  const json::Value value = entry[column.member];
  if (column.statusMark) return render::statusMark(value);
  const bool plain = column.prefix.empty() && column.suffix.empty();
  if (value.isString() && plain &&
      (column.shortenTo == 0 || value.string().size() <= column.shortenTo))
    return value.string();
  // Shortening looks no further than one byte past the length kept.
  const auto appendValue = [&](std::string& out, std::size_t limit) {
    if (value.isList() || value.isObject()) {
      // Most values print in about the length of their JSON text: room for that at once spares
      // a long one the copies of a growing string. A little more leaves room for an object's
      // "map[" where its text has "{", so that a few bytes more than the text do not double it.
      const std::string_view json = entries.memberText(column.member);
      const std::size_t room = std::min(json.size() + json.size() / 16 + 16, limit);
      out.reserve(out.size() + room + column.suffix.size());
      render::appendJsonValueText(out, json, limit);
    } else {
      render::appendValueText(out, value);
    }
  };
  text.assign(column.prefix);
  if (column.shortenTo != 0 && value.isString()) {
    text += render::truncate(value.string(), column.shortenTo);
  } else if (column.shortenTo != 0) {
    std::string whole;
    appendValue(whole, column.shortenTo + 1);
    text += render::truncate(whole, column.shortenTo);
  } else {
    appendValue(text, std::string::npos);
  }
  text += column.suffix;
  return text;
}

}  // namespace

void writeFields(platform::Output& out, json::Value object, std::span<const Field> fields) {
  std::string line;
  for (const Field& field : fields) {
    line.assign(field.label);
    line += field.prefix;
    render::appendValueText(line, object[field.member]);
    line += '\n';
    out.write(line);
  }
}

std::string resourcePath(std::string_view prefix, std::string_view tid) {
  return std::string(prefix) + api::escapePathSegment(tid);
}

void setIfGiven(json::TextObject& body, std::string_view member, std::string value) {
  if (!value.empty()) body[std::string(member)] = std::move(value);
}

int listResources(App& app, platform::Output& out, std::string_view path,
                  std::string_view emptyMessage, std::span<const Column> columns) {
  std::optional<json::ListReply> reply = requestList(app, out, path);
  if (!reply) return 1;
  if (reply->empty()) {
    out.write(emptyMessage);
    out.write("\n");
    return 0;
  }
  std::vector<std::string_view> titles, members;
  for (const Column& column : columns) {
    titles.push_back(column.title);
    members.push_back(column.member);
  }
  // The entries are decoded (the members the columns show, no others) and their cells made once
  // to measure the columns and once more to write them: a long list is never held as text.
  std::vector<std::string> cells(columns.size());
  std::vector<std::string_view> views(columns.size());
  render::printTable(out, titles, [&](auto&& row) {
    json::ListReply::Reader entries(*reply, members, json::ListReply::Reader::Nested::AsText);
    json::Value entry;
    while (entries.next(entry)) {
      for (std::size_t i = 0; i < columns.size(); ++i)
        views[i] = cellText(cells[i], columns[i], entry, entries);
      row(std::span<const std::string_view>(views));
    }
  });
  return 0;
}

std::optional<json::Document> showResource(App& app, platform::Output& out, std::string_view path,
                                           std::string_view title, std::span<const Field> fields) {
  std::optional<json::Document> reply = requestObject(app, out, "GET", path);
  if (!reply) return reply;
  render::writeDetailTitle(out, title);
  writeFields(out, reply->root(), fields);
  return reply;
}

std::optional<json::Document> sendAndShow(App& app, platform::Output& out, std::string_view method,
                                          std::string_view path, const json::TextObject& body,
                                          std::string_view confirmation,
                                          std::span<const Field> fields) {
  std::optional<json::Document> reply = requestObject(app, out, method, path, &body);
  if (!reply) return reply;
  out.write(confirmation);
  out.write("\n");
  writeFields(out, reply->root(), fields);
  return reply;
}

int deleteResource(App& app, platform::Output& out, std::string_view path,
                   std::string_view confirmation) {
  if (Result<std::string> reply = app.request("DELETE", path); !reply)
    return fail(out, "Error: " + reply.error().message());
  out.write(confirmation);
  out.write("\n");
  return 0;
}

}  // namespace skelmar::commands
