#include "commands/messages.h"

#include "api/url.h"
#include "commands/resource_views.h"
#include "render/value_text.h"

namespace skelmar::commands {

std::string messagesListPath(std::int64_t limit, std::string_view sort, std::string_view device) {
  std::string path =
      "/v1/messages?limit=" + std::to_string(limit) + "&sort=" + api::escapeQueryValue(sort);
  if (!device.empty()) path += "&tid=" + api::escapeQueryValue(device);
  return path;
}

int messagesListCommand(App& app, commandline::Invocation& in) {
  static constexpr Column kColumns[] = {
      {"TID", "tid"},
      {"TITLE", "title", false, 30},
      {"APPLICATION", "application"},
      {"READ", "is_read", true},
      {"CREATED", "created_at"},
  };
  const commandline::Command& cmd = in.command;
  return listResources(
      app, in.out,
      messagesListPath(cmd.getInt("limit"), cmd.getString("sort"), cmd.getString("device")),
      "No messages found.", kColumns);
}

int messagesGetCommand(App& app, commandline::Invocation& in) {
  static constexpr Field kFields[] = {
      {"  TID:           ", "tid"},        {"  Title:         ", "title"},
      {"  Message:       ", "message"},    {"  Application:   ", "application"},
      {"  Device:        ", "device"},     {"  Read:          ", "is_read"},
      {"  Created:       ", "created_at"},
  };
  // The attachment line appears only for an attachment object.
  const auto attachmentLine = [](std::string& view, json::Value message) {
    if (const json::Value attachment = message["attachment"]; attachment.isObject()) {
      view += "  Attachment:    ";
      render::appendValueText(view, attachment["file_name"]);
      view += " (";
      render::appendValueText(view, attachment["link"]);
      view += ")\n";
    }
  };
  return showResource(app, in.out, resourcePath("/v1/messages/", in.args[0]), "Message Details:",
                      kFields, attachmentLine)
             ? 0
             : 1;
}

int messagesDeleteCommand(App& app, commandline::Invocation& in) {
  return deleteResource(app, in.out, resourcePath("/v1/messages/", in.args[0]),
                        "\u2713 Message deleted successfully!");
}

}  // namespace skelmar::commands
