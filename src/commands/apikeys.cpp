/*
 * Lists, creates and deletes API keys by calling the service under /v1/apikeys. Each handler
 * passes a path and a description of what to show to the helpers of resource_views, which send the
 * request and print either the result or the error; the handler returns the exit status. The
 * records at the end join each handler to its texts, flags and argument rule, and the command tree
 * is built from them.
 */
#include "commands/apikeys.h"

#include "commands/resource_views.h"

namespace skelmar::commands {
namespace {

// Tokens are only ever shown shortened, always followed by "...", except once on creation.
int apikeysListCommand(App& app, commandline::Invocation& in) {
  static constexpr Column kColumns[] = {
      {"TID", "tid"},
      {"NAME", "name"},
      {"TOKEN", "token", false, 20, "", "..."},
      {"ACTIVE", "is_active", true},
      {"CREATED", "created_at"},
  };
  return listResources(app, in.out, "/v1/apikeys", "No API keys found.", kColumns);
}

struct ApikeysCreateOptions {
  std::string name;
};

// These bindings are a template argument of the create record, so they must stay a constant with
// static storage.
constexpr auto kApikeysCreateFlags = bindFlags<ApikeysCreateOptions>({
    bindFlag(&ApikeysCreateOptions::name, {"name", 'n', "API key name (required)"}, "",
             Presence::Required),
});

int apikeysCreateCommand(App& app, const ApikeysCreateOptions& options,
                         commandline::Invocation& in) {
  static constexpr Field kFields[] = {
      {"  TID:   ", "tid"}, {"  Name:  ", "name"}, {"  Token: ", "token"}};
  const json::TextObject body{{"name", options.name}};
  // False means the error line is already printed, so the command ends with status 1 and the
  // reminder to save the token follows only a reply that was shown.
  if (!sendAndShow(app, in.out, "POST", "/v1/apikeys", body, "\u2713 API key created successfully!",
                   kFields))
    return 1;
  in.out.write("\n  \u26A0\uFE0F  Save this token now! It won't be shown again.\n");
  return 0;
}

// Reads args[0] unchecked: the record's exactArgs = 1 is what guarantees it exists.
int apikeysDeleteCommand(App& app, commandline::Invocation& in) {
  return deleteResource(app, in.out, resourcePath("/v1/apikeys/", in.args[0]),
                        "\u2713 API key deleted successfully!");
}

}  // namespace

constinit const CommandRecord apikeysCmd =
    groupRecord({.use = "apikeys", .shortText = "Manage API keys", .aliases = {"keys"}});
constinit const CommandRecord apikeysListCmd =
    commandRecord({.use = "list", .shortText = "List all API keys"}, apikeysListCommand);
constinit const CommandRecord apikeysCreateCmd =
    commandRecord<kApikeysCreateFlags, apikeysCreateCommand>(
        {.use = "create", .shortText = "Create a new API key"});
constinit const CommandRecord apikeysDeleteCmd =
    commandRecord({.use = "delete <tid>", .shortText = "Delete an API key", .exactArgs = 1},
                  apikeysDeleteCommand);

}  // namespace skelmar::commands
