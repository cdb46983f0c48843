#include "commands/webhooks.h"

#include "api/url.h"
#include "commands/resource_views.h"

namespace skelmar::commands {

// A webhook's public address is the base URL, "/wh/" and its `url` member.
int webhooksListCommand(App& app, commandline::Invocation& in) {
  static constexpr Column kColumns[] = {
      {"TID", "tid"},
      {"NAME", "name"},
      {"URL", "url", false, 0, "/wh/"},
      {"ACTIVE", "is_active", true},
      {"CREATED", "created_at"},
  };
  return listResources(app, in.out, "/v1/webhooks", "No webhooks found.", kColumns);
}

int webhooksGetCommand(App& app, commandline::Invocation& in) {
  static constexpr Field kFields[] = {
      {"  TID:       ", "tid"},         {"  Name:      ", "name"},
      {"  URL:       ", "url", "/wh/"}, {"  Message:   ", "message"},
      {"  Active:    ", "is_active"},   {"  Created:   ", "created_at"},
  };
  return showResource(app, in.out, resourcePath("/v1/webhooks/", in.args[0]),
                      "Webhook Details:", kFields)
             ? 0
             : 1;
}

int webhooksCreateCommand(App& app, commandline::Invocation& in) {
  const commandline::Command& cmd = in.command;
  json::TextObject body{{"name", cmd.getString("name")}, {"message", cmd.getString("message")}};
  setIfGiven(body, "application_tid", cmd.getString("application"));
  setIfGiven(body, "device_tid", cmd.getString("device"));
  // The base URL is shown as configured, but for a password in it.
  const std::string address = api::redactPasswords(app.config.BaseURL) + "/wh/";
  const Field fields[] = {{"  TID:  ", "tid"}, {"  Name: ", "name"}, {"  URL:  ", "url", address}};
  return createResource(app, in.out, "/v1/webhooks", body, "\u2713 Webhook created successfully!",
                        fields)
             ? 0
             : 1;
}

int webhooksDeleteCommand(App& app, commandline::Invocation& in) {
  return deleteResource(app, in.out, resourcePath("/v1/webhooks/", in.args[0]),
                        "\u2713 Webhook deleted successfully!");
}

}  // namespace skelmar::commands
