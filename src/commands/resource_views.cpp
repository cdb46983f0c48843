#include "commands/resource_views.h"

#include <vector>

#include "api/url.h"
#include "commands/outcome.h"
#include "render/detail_view.h"
#include "render/value_text.h"

namespace skelmar::commands {
namespace {

// The fields follow `text`, the view's first lines, and the lines `more` adds follow them. The
// view is written in one piece once it is whole, so that a value too big to print (out of memory)
// leaves nothing of it on the output.
void writeView(platform::Output& out, std::string text, json::Value object,
               std::span<const Field> fields, const MoreLines& more = {}) {
  for (const Field& field : fields) {
    text += field.label;
    text += field.prefix;
    render::appendValueText(text, object[field.member]);
    text += '\n';
  }
  if (more) more(text, object);
  out.write(text);
}

}  // namespace

void writeFields(platform::Output& out, json::Value object, std::span<const Field> fields) {
  writeView(out, std::string(), object, fields);
}

std::string resourcePath(std::string_view prefix, std::string_view tid) {
  return std::string(prefix) + api::escapePathSegment(tid);
}

void setIfGiven(json::TextObject& body, std::string_view member, std::string value) {
  if (!value.empty()) body[std::string(member)] = std::move(value);
}

int listResources(App& app, platform::Output& out, std::string_view path,
                  std::string_view emptyMessage, std::span<const Column> columns) {
  // The entries become cells as the reply arrives; the table is printed once all of it has
  // turned out to be a list.
  render::ListTable table(out, columns);
  const std::optional<std::size_t> entries = requestList(app, out, path, table);
  if (!entries) return 1;
  if (*entries == 0) {
    out.write(emptyMessage);
    out.write("\n");
    return 0;
  }
  table.print();
  return 0;
}

std::optional<json::Document> showResource(App& app, platform::Output& out, std::string_view path,
                                           std::string_view title, std::span<const Field> fields,
                                           const MoreLines& more) {
  std::optional<json::Document> reply = requestObject(app, out, "GET", path);
  if (!reply) return reply;
  writeView(out, render::detailTitle(title), reply->root(), fields, more);
  return reply;
}

std::optional<json::Document> sendAndShow(App& app, platform::Output& out, std::string_view method,
                                          std::string_view path, const json::TextObject& body,
                                          std::string_view confirmation,
                                          std::span<const Field> fields) {
  std::optional<json::Document> reply = requestObject(app, out, method, path, &body);
  if (!reply) return reply;
  writeView(out, std::string(confirmation) + "\n", reply->root(), fields);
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
