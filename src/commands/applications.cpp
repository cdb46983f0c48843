#include "commands/applications.h"

#include "commands/resource_views.h"

namespace skelmar::commands {

int appsListCommand(App& app, commandline::Invocation& in) {
  static constexpr Column kColumns[] = {
      {"TID", "tid"},
      {"NAME", "name"},
      {"COLOR", "color"},
      {"ACTIVE", "is_active", true},
      {"CREATED", "created_at"},
  };
  return listResources(app, in.out, "/v1/applications", "No applications found.", kColumns);
}

int appsGetCommand(App& app, commandline::Invocation& in) {
  static constexpr Field kFields[] = {
      {"  TID:       ", "tid"},       {"  Name:      ", "name"},       {"  Color:     ", "color"},
      {"  Active:    ", "is_active"}, {"  Created:   ", "created_at"},
  };
  return showResource(app, in.out, resourcePath("/v1/applications/", in.args[0]),
                      "Application Details:", kFields)
             ? 0
             : 1;
}

int appsCreateCommand(App& app, commandline::Invocation& in) {
  static constexpr Field kFields[] = {
      {"  TID:   ", "tid"}, {"  Name:  ", "name"}, {"  Color: ", "color"}};
  const json::TextObject body{{"name", in.command.getString("name")},
                              {"color", in.command.getString("color")}};
  return createResource(app, in.out, "/v1/applications", body,
                        "\u2713 Application created successfully!", kFields)
             ? 0
             : 1;
}

int appsDeleteCommand(App& app, commandline::Invocation& in) {
  return deleteResource(app, in.out, resourcePath("/v1/applications/", in.args[0]),
                        "\u2713 Application deleted successfully!");
}

}  // namespace skelmar::commands
