#include "commands/resource_views.h"

#include <vector>

#include "api/url.h"
#include "commands/outcome.h"
#include "json/object_reply.h"
#include "render/detail_view.h"

namespace skelmar::commands {
namespace {

// One request whose reply is the object a view shows: `text` (the view's first lines), then the
// fields and the lines `more` adds, written in one piece once the view is whole, so that a value
// too big to print (out of memory) leaves nothing of it on the output. The reply is read once;
// only the values the view shows are kept (as text), and the reply goes before the view is made.
bool requestView(App& app, platform::Output& out, std::string_view method, std::string_view path,
                 const json::TextObject* body, std::string text, std::span<const Field> fields,
                 const MoreLines& more) {
  Result<std::string> reply = app.request(method, path, body);
  if (!reply) {
    fail(out, "Error: " + reply.error().message());
    return false;
  }
  std::vector<render::MemberPath> paths;
  for (const Field& field : fields)
    paths.push_back({field.member});
  paths.insert(paths.end(), more.members.begin(), more.members.end());
  render::ObjectFields found(paths);
  if (Status s = json::readObjectReply(reply.value(), found); !s) {
    fail(out, "Error parsing response: " + s.error().message());
    return false;
  }
  std::string().swap(reply.value());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    text += fields[i].label;
    text += fields[i].prefix;
    text += found[i].text;
    text += '\n';
  }
  if (more.write) more.write(text, FoundMembers(found, fields.size()));
  out.write(text);
  return true;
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

bool showResource(App& app, platform::Output& out, std::string_view path, std::string_view title,
                  std::span<const Field> fields, const MoreLines& more) {
  return requestView(app, out, "GET", path, nullptr, render::detailTitle(title), fields, more);
}

bool sendAndShow(App& app, platform::Output& out, std::string_view method, std::string_view path,
                 const json::TextObject& body, std::string_view confirmation,
                 std::span<const Field> fields) {
  return requestView(app, out, method, path, &body, std::string(confirmation) + "\n", fields, {});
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
