#include "commands/send.h"

#include "commands/outcome.h"

namespace skelmar::commands {

int messagesSendCommand(App& app, commandline::Invocation& in) {
  const commandline::Command& cmd = in.command;
  json::TextObject body{{"title", cmd.getString("title")}, {"message", cmd.getString("message")}};
  if (body["title"].empty() || body["message"].empty())
    return fail(in.out, "Error: --title and --message are required");
  if (std::string application = cmd.getString("application"); !application.empty())
    body["application_id"] = application;
  if (std::string device = cmd.getString("device"); !device.empty()) body["device_id"] = device;

  std::optional<json::Document> reply = requestObject(app, in.out, "POST", "/v1/messages", &body);
  if (!reply) return 1;
  in.out.write("\u2713 Message sent successfully!\n");
  writeField(in.out, "  TID: ", reply->root()["tid"]);
  return 0;
}

}  // namespace skelmar::commands
