/*
 * Posts a message to /v1/messages from the flags of a send command. Both records at the end share
 * one flag table and one handler, so a change to either reaches both commands. The handler refuses
 * empty texts, builds the JSON body and turns the outcome of the request into 0 or 1.
 */
#include "commands/send.h"

#include "commands/outcome.h"
#include "commands/resource_views.h"

namespace skelmar::commands {
namespace {

struct SendOptions {
  std::string title;
  std::string message;
  std::string application;
  std::string device;
};

constexpr auto kSendFlags = bindFlags<SendOptions>({
    bindFlag(&SendOptions::title, {"title", 't', "Message title (required)"}, "",
             Presence::Required),
    bindFlag(&SendOptions::message, {"message", 'm', "Message content (required)"}, "",
             Presence::Required),
    bindFlag(&SendOptions::application, {"application", 'a', "Application TID"}),
    bindFlag(&SendOptions::device, {"device", 'd', "Device TID (use 'all' for all devices)"}),
});

int messagesSendCommand(App& app, const SendOptions& options, commandline::Invocation& in) {
  // An explicitly empty value, as in --title "", is turned away here, before anything is sent.
  if (options.title.empty() || options.message.empty())
    return fail(in.out, "Error: --title and --message are required");
  json::TextObject body{{"title", options.title}, {"message", options.message}};
  // These keys end in _id, while webhooksCreateCommand sends its application and device under _tid
  // names.
  setIfGiven(body, "application_id", options.application);
  setIfGiven(body, "device_id", options.device);

  static constexpr Field kFields[] = {{"  TID: ", "tid"}};
  return sendAndShow(app, in.out, "POST", "/v1/messages", body, "\u2713 Message sent successfully!",
                     kFields)
             ? 0
             : 1;
}

}  // namespace

constinit const CommandRecord messagesSendCmd = commandRecord<kSendFlags, messagesSendCommand>(
    {.use = "send", .shortText = "Send a new message/notification"});
constinit const CommandRecord sendCmd = commandRecord<kSendFlags, messagesSendCommand>(
    {.use = "send", .shortText = "Quick send a notification (shortcut for 'messages send')"});

}  // namespace skelmar::commands
