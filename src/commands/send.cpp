#include "commands/send.h"

#include "commands/outcome.h"
#include "commands/resource_views.h"

namespace skelmar::commands {

int messagesSendCommand(App& app, commandline::Invocation& in) {
  const commandline::Command& cmd = in.command;
  json::TextObject body{{"title", cmd.getString("title")}, {"message", cmd.getString("message")}};
  if (body["title"].empty() || body["message"].empty())
    return fail(in.out, "Error: --title and --message are required");
  setIfGiven(body, "application_id", cmd.getString("application"));
  setIfGiven(body, "device_id", cmd.getString("device"));

  static constexpr Field kFields[] = {{"  TID: ", "tid"}};
  return createResource(app, in.out, "/v1/messages", body, "\u2713 Message sent successfully!",
                        kFields)
             ? 0
             : 1;
}

}  // namespace skelmar::commands
