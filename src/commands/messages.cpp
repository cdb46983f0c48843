/*
 * Lists, shows and deletes messages under /v1/messages. The list command turns its flags into a
 * query string before the shared listing helper runs, and the detail view adds an attachment line
 * after its ordinary fields. Requests, printing and error reports are left to resource_views, and
 * the records at the end connect the handlers to the command tree.
 */
#include "commands/messages.h"

#include "api/url.h"
#include "commands/resource_views.h"

namespace skelmar::commands {
namespace {

struct MessagesListOptions {
  std::int64_t limit;
  std::string sort;
  std::string device;
};

// These defaults apply when a flag is absent; the empty device is the sign for no filter.
constexpr auto kMessagesListFlags = bindFlags<MessagesListOptions>({
    bindFlag(&MessagesListOptions::limit, {"limit", 0, "Number of messages to show"}, 10),
    bindFlag(&MessagesListOptions::sort, {"sort", 0, "Sort order (asc or desc)"}, "desc"),
    bindFlag(&MessagesListOptions::device, {"device", 0, "Filter by device TID"}),
});

// The list request's path: limit and sort always, the device filter last when given.
std::string messagesListPath(const MessagesListOptions& options) {
  // The defaults give "/v1/messages?limit=10&sort=desc". The sort text comes from the user, so it
  // is escaped to keep a character such as "&" from starting another parameter; the limit is a
  // number and needs no escaping.
  std::string path = "/v1/messages?limit=" + std::to_string(options.limit) +
                     "&sort=" + api::escapeQueryValue(options.sort);
  // The device flag travels as the parameter "tid": the device "abc" adds "&tid=abc".
  if (!options.device.empty()) path += "&tid=" + api::escapeQueryValue(options.device);
  return path;
}

int messagesListCommand(App& app, const MessagesListOptions& options, commandline::Invocation& in) {
  static constexpr Column kColumns[] = {
      {"TID", "tid"},
      {"TITLE", "title", false, 30},
      {"APPLICATION", "application"},
      {"READ", "is_read", true},
      {"CREATED", "created_at"},
  };
  return listResources(app, in.out, messagesListPath(options), "No messages found.", kColumns);
}

int messagesGetCommand(App& app, commandline::Invocation& in) {
  static constexpr Field kFields[] = {
      {"  TID:           ", "tid"},        {"  Title:         ", "title"},
      {"  Message:       ", "message"},    {"  Application:   ", "application"},
      {"  Device:        ", "device"},     {"  Read:          ", "is_read"},
      {"  Created:       ", "created_at"},
  };
  // The attachment line appears only for an attachment object.
  static constexpr render::MemberPath kAttachment[] = {
      {"attachment"}, {"attachment", "file_name"}, {"attachment", "link"}};
  // The indexes follow the order of kAttachment, because FoundMembers skips the values of the
  // seven fields: found[1] is the ninth value read, the file name. Reordering kAttachment means
  // changing the indexes too. The lambda must capture nothing, since MoreLines keeps it as a plain
  // function pointer.
  const MoreLines attachmentLine = {kAttachment, [](std::string& view, const FoundMembers& found) {
                                      // A null attachment, or one of another kind, adds nothing to
                                      // the view.
                                      if (found[0].kind != json::Kind::Object) return;
                                      // Padded to the same 17 characters as the field labels
                                      // above. A file "a.png" with link "L" ends the view with
                                      // "a.png (L)".
                                      view += "  Attachment:    ";
                                      view += found[1].text;
                                      view += " (";
                                      view += found[2].text;
                                      view += ")\n";
                                    }};
  return showResource(app, in.out, resourcePath("/v1/messages/", in.args[0]),
                      "Message Details:", kFields, attachmentLine)
             ? 0
             : 1;
}

int messagesDeleteCommand(App& app, commandline::Invocation& in) {
  return deleteResource(app, in.out, resourcePath("/v1/messages/", in.args[0]),
                        "\u2713 Message deleted successfully!");
}

}  // namespace

// The command tree also places messagesSendCmd under this group, between get and delete.
constinit const CommandRecord messagesCmd =
    groupRecord({.use = "messages", .shortText = "Manage messages"});
constinit const CommandRecord messagesListCmd =
    commandRecord<kMessagesListFlags, messagesListCommand>(
        {.use = "list", .shortText = "List all messages"});
constinit const CommandRecord messagesGetCmd =
    commandRecord({.use = "get <tid>", .shortText = "Get a specific message", .exactArgs = 1},
                  messagesGetCommand);
constinit const CommandRecord messagesDeleteCmd =
    commandRecord({.use = "delete <tid>", .shortText = "Delete a message", .exactArgs = 1},
                  messagesDeleteCommand);

}  // namespace skelmar::commands
