/*
 * Lists, shows, creates and deletes webhooks through requests under /v1/webhooks. The handlers
 * pass paths, bodies and tables of labels to shared helpers, and the records at the end tie each
 * handler to its command. Get and delete rely on their records for the one argument they read;
 * create is the only one that takes flags.
 */
#include "commands/webhooks.h"

#include "api/url.h"
#include "commands/resource_views.h"

namespace skelmar::commands {
namespace {

// A webhook's public address is the base URL, "/wh/" and its `url` member.
int webhooksListCommand(App& app, commandline::Invocation& in) {
  // The prefix here is "/wh/" without the base URL, so list shows only the path part of the
  // address; create shows the whole of it.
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

struct WebhooksCreateOptions {
  std::string name;
  std::string message;
  std::string application;
  std::string device;
};

// Without --message the template is "*", so the body built below still carries a message.
constexpr auto kWebhooksCreateFlags = bindFlags<WebhooksCreateOptions>({
    bindFlag(&WebhooksCreateOptions::name, {"name", 'n', "Webhook name (required)"}, "",
             Presence::Required),
    bindFlag(
        &WebhooksCreateOptions::message,
        {"message", 'm', "Message template (use * for full JSON or %path% for specific fields)"},
        "*"),
    bindFlag(&WebhooksCreateOptions::application, {"application", 'a', "Application TID"}),
    bindFlag(&WebhooksCreateOptions::device,
             {"device", 'd', "Device TID (use 'all' for all devices)"}),
});

int webhooksCreateCommand(App& app, const WebhooksCreateOptions& options,
                          commandline::Invocation& in) {
  json::TextObject body{{"name", options.name}, {"message", options.message}};
  setIfGiven(body, "application_tid", options.application);
  setIfGiven(body, "device_tid", options.device);
  // The base URL is shown as configured, but for a password in it.
  const std::string address = api::redactPasswords(app.settings.current().BaseURL) + "/wh/";
  // Built on each call, unlike the constant tables above, because the address depends on the run's
  // settings. A webhook whose url is abc is shown as the base URL followed by /wh/abc.
  const Field fields[] = {{"  TID:  ", "tid"}, {"  Name: ", "name"}, {"  URL:  ", "url", address}};
  return sendAndShow(app, in.out, "POST", "/v1/webhooks", body,
                     "\u2713 Webhook created successfully!", fields)
             ? 0
             : 1;
}

int webhooksDeleteCommand(App& app, commandline::Invocation& in) {
  return deleteResource(app, in.out, resourcePath("/v1/webhooks/", in.args[0]),
                        "\u2713 Webhook deleted successfully!");
}

}  // namespace

constinit const CommandRecord webhooksCmd =
    groupRecord({.use = "webhooks", .shortText = "Manage webhooks"});
constinit const CommandRecord webhooksListCmd =
    commandRecord({.use = "list", .shortText = "List all webhooks"}, webhooksListCommand);
// Keep exactArgs at 1: webhooksGetCommand reads in.args[0] without checking that it is there.
constinit const CommandRecord webhooksGetCmd =
    commandRecord({.use = "get <tid>", .shortText = "Get a specific webhook", .exactArgs = 1},
                  webhooksGetCommand);
constinit const CommandRecord webhooksCreateCmd =
    commandRecord<kWebhooksCreateFlags, webhooksCreateCommand>(
        {.use = "create", .shortText = "Create a new webhook"});
// The same holds here, where in.args[0] becomes part of the path that is deleted.
constinit const CommandRecord webhooksDeleteCmd =
    commandRecord({.use = "delete <tid>", .shortText = "Delete a webhook", .exactArgs = 1},
                  webhooksDeleteCommand);

}  // namespace skelmar::commands
