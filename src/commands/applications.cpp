/*
 * Lists, shows, creates and deletes applications under /v1/applications. The handlers only choose
 * the path, the columns or fields and the request body; resource_views does the exchange, the
 * printing and the error reports. Listing and deleting return an exit status directly, while
 * showing and creating return a bool that the handler turns into one. Create receives its options
 * already filled from the flags bound here.
 */
#include "commands/applications.h"

#include "commands/resource_views.h"

namespace skelmar::commands {
namespace {

int appsListCommand(App& app, commandline::Invocation& in) {
  static constexpr Column kColumns[] = {
      {"TID", "tid"},
      {"NAME", "name"},
      {"COLOR", "color"},
      {"ACTIVE", "is_active", true},
      {"CREATED", "created_at"},
  };
  // The result is already the exit status: 0 also for an empty list, which prints the message
  // instead of a table, and 1 when the request or the decoding failed.
  return listResources(app, in.out, "/v1/applications", "No applications found.", kColumns);
}

int appsGetCommand(App& app, commandline::Invocation& in) {
  // The labels are padded to 13 characters so that the values line up; a longer label means
  // padding them all again.
  static constexpr Field kFields[] = {
      {"  TID:       ", "tid"},       {"  Name:      ", "name"},       {"  Color:     ", "color"},
      {"  Active:    ", "is_active"}, {"  Created:   ", "created_at"},
  };
  // The identifier is encoded as a single path segment, so a slash in it cannot split the path:
  // "a/b" gives "/v1/applications/a%2Fb".
  return showResource(app, in.out, resourcePath("/v1/applications/", in.args[0]),
                      "Application Details:", kFields)
             ? 0
             : 1;
}

struct AppsCreateOptions {
  std::string name;
  std::string color;
};

// The name must be given, while the color falls back to its default here.
constexpr auto kAppsCreateFlags = bindFlags<AppsCreateOptions>({
    bindFlag(&AppsCreateOptions::name, {"name", 'n', "Application name (required)"}, "",
             Presence::Required),
    bindFlag(&AppsCreateOptions::color, {"color", 'c', "Application color (hex)"}, "#3B82F6"),
});

int appsCreateCommand(App& app, const AppsCreateOptions& options, commandline::Invocation& in) {
  static constexpr Field kFields[] = {
      {"  TID:   ", "tid"}, {"  Name:  ", "name"}, {"  Color: ", "color"}};
  // Both members are sent on every create. With only the name "Web" given, the body holds name
  // "Web" and color "#3B82F6".
  const json::TextObject body{{"name", options.name}, {"color", options.color}};
  return sendAndShow(app, in.out, "POST", "/v1/applications", body,
                     "\u2713 Application created successfully!", kFields)
             ? 0
             : 1;
}

int appsDeleteCommand(App& app, commandline::Invocation& in) {
  return deleteResource(app, in.out, resourcePath("/v1/applications/", in.args[0]),
                        "\u2713 Application deleted successfully!");
}

}  // namespace

// The second alias slot stays empty, and the tree skips empty aliases.
constinit const CommandRecord appsCmd =
    groupRecord({.use = "applications", .shortText = "Manage applications", .aliases = {"apps"}});
constinit const CommandRecord appsListCmd =
    commandRecord({.use = "list", .shortText = "List all applications"}, appsListCommand);
constinit const CommandRecord appsGetCmd =
    commandRecord({.use = "get <tid>", .shortText = "Get a specific application", .exactArgs = 1},
                  appsGetCommand);
constinit const CommandRecord appsCreateCmd = commandRecord<kAppsCreateFlags, appsCreateCommand>(
    {.use = "create", .shortText = "Create a new application"});
constinit const CommandRecord appsDeleteCmd =
    commandRecord({.use = "delete <tid>", .shortText = "Delete an application", .exactArgs = 1},
                  appsDeleteCommand);

}  // namespace skelmar::commands
