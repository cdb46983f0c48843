#include "commands/resource_views.h"

#include <vector>

#include "api/url.h"
#include "commands/outcome.h"
#include "render/detail_view.h"
#include "render/value_text.h"

namespace skelmar::commands {
namespace {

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

}  // namespace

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
                                           std::string_view title, std::span<const Field> fields) {
  std::optional<json::Document> reply = requestObject(app, out, "GET", path);
  if (!reply) return reply;
  render::writeDetailTitle(out, title);
  writeFields(out, reply->root(), fields);
  return reply;
}

std::optional<json::Document> createResource(App& app, platform::Output& out, std::string_view path,
                                             const json::TextObject& body,
                                             std::string_view confirmation,
                                             std::span<const Field> fields) {
  std::optional<json::Document> reply = requestObject(app, out, "POST", path, &body);
  if (!reply) return reply;
  out.write(confirmation);
  out.write("\n");
  writeFields(out, reply->root(), fields);
  return reply;
}

int deleteResource(App& app, platform::Output& out, std::string_view path,
                   std::string_view confirmation) {
  if (Result<std::string> reply = app.client.doRequest("DELETE", path); !reply)
    return fail(out, "Error: " + reply.error().message());
  out.write(confirmation);
  out.write("\n");
  return 0;
}

}  // namespace skelmar::commands
