/*
 * Lists, shows and deletes devices; there is no create command here. Each handler gives a path and
 * its columns, fields or confirmation line to resource_views, which sends the request, prints the
 * outcome and reports a failure. The records at the end carry the handlers into the command tree.
 */
#include "commands/devices.h"

#include "commands/resource_views.h"

namespace skelmar::commands {
namespace {

int devicesListCommand(App& app, commandline::Invocation& in) {
  static constexpr Column kColumns[] = {
      {"TID", "tid"},
      {"NAME", "name"},
      {"SERIAL", "serial_number", false, 20},
      {"ACTIVE", "is_active", true},
      {"CREATED", "created_at"},
  };
  return listResources(app, in.out, "/v1/devices", "No devices found.", kColumns);
}

// The service shows one device under "/v1/devices/tid/", but deletes it under "/v1/devices/".
int devicesGetCommand(App& app, commandline::Invocation& in) {
  // Every label is 17 characters wide, set by "Serial Number", so the values start in one column.
  static constexpr Field kFields[] = {
      {"  TID:           ", "tid"},           {"  Name:          ", "name"},
      {"  Serial Number: ", "serial_number"}, {"  Active:        ", "is_active"},
      {"  Created:       ", "created_at"},
  };
  // showResource has already reported a failure when it returns false, so only the exit status is
  // left to choose.
  return showResource(app, in.out, resourcePath("/v1/devices/tid/", in.args[0]),
                      "Device Details:", kFields)
             ? 0
             : 1;
}

// Success depends on the request alone, as the body of the reply is not read. The prefix differs
// from the one used for showing a device, so the two cannot share one constant.
int devicesDeleteCommand(App& app, commandline::Invocation& in) {
  return deleteResource(app, in.out, resourcePath("/v1/devices/", in.args[0]),
                        "\u2713 Device deleted successfully!");
}

}  // namespace

constinit const CommandRecord devicesCmd =
    groupRecord({.use = "devices", .shortText = "Manage devices"});
constinit const CommandRecord devicesListCmd =
    commandRecord({.use = "list", .shortText = "List all devices"}, devicesListCommand);
constinit const CommandRecord devicesGetCmd = commandRecord(
    {.use = "get <tid>", .shortText = "Get a specific device", .exactArgs = 1}, devicesGetCommand);
constinit const CommandRecord devicesDeleteCmd = commandRecord(
    {.use = "delete <tid>", .shortText = "Delete a device", .exactArgs = 1}, devicesDeleteCommand);

}  // namespace skelmar::commands
