/*
 * Answers the requests that manage webhooks and the posts that arrive at their public addresses.
 * Management calls go to the store and shape its result into a reply. A delivery finds the webhook
 * by the secret in its address, renders the posted JSON through the webhook's template, and hands
 * the text on as a message with the stored name and targets.
 */
#include "service/body_members.h"
#include "service/handlers.h"
#include "service/message_delivery.h"
#include "service/random_token.h"
#include "service/resource_json.h"
#include "service/webhook_template.h"

namespace skelmar::service::handlers {

Reply listWebhooks(const Call& call) {
  return listReply(call.store.webhooks(), appendWebhook);
}

// Checks every member and the targets before drawing random values or touching the table, so a
// refused request stores nothing. Faults in the body give 400, failures to make the identifiers
// 500.
Reply createWebhook(const Call& call) {
  Result<json::Document> body = parseObjectBody(call.body);
  if (!body) return badRequest(body.error());
  // The value refers into the parsed body, so body has to stay alive while members are read.
  json::Value object = body->root();
  Result<std::string> name = requiredText(object, "name");
  if (!name) return badRequest(name.error());
  Result<std::optional<std::string>> messageTemplate = optionalText(object, "message");
  if (!messageTemplate) return badRequest(messageTemplate.error());
  Result<std::optional<std::string>> application = optionalText(object, "application_tid");
  if (!application) return badRequest(application.error());
  Result<std::optional<std::string>> device = optionalText(object, "device_tid");
  if (!device) return badRequest(device.error());
  Targets targets{std::move(*application), std::move(*device)};
  if (std::optional<Reply> refused = checkTargets(call.store, targets)) return *refused;

  Result<std::string> tid = newTid("wh_");
  if (!tid) return errorReply(500, tid.error().message());
  Result<std::string> url = randomUrlToken(24);
  if (!url) return errorReply(500, url.error().message());
  // Without a "message" member the template is "*", which passes the whole posted text on. The
  // name, address and targets are moved from here and must not be used again above the reply.
  Webhook webhook{*tid,
                  std::move(*name),
                  std::move(*url),
                  messageTemplate->value_or("*"),
                  std::move(targets.application),
                  std::move(targets.device),
                  true,
                  std::string(call.now)};
  return createdReply(call.store.addWebhook(webhook), webhook, appendWebhook);
}

Reply getWebhook(const Call& call) {
  return oneReply(call.store.webhook(call.tid), appendWebhook);
}

Reply deleteWebhook(const Call& call) {
  return deleteReply(call.store, Table::Webhooks, call.tid);
}

// The webhook's bindings are used as stored, also when the bound application or device has been
// deleted since.
Reply deliverWebhook(const Call& call) {
  // Comes first, so an oversized payload costs neither a lookup nor a parse. Exactly the limit is
  // still accepted.
  if (call.body.size() > kLargestWebhookPayload) {
    return errorReply(413, "webhook payload too large: the limit is 64 KiB");
  }
  // On this route call.tid holds the last segment of the public address, not a TID. The result has
  // two layers: an error means the store failed, an empty optional that no webhook has this
  // address.
  Result<std::optional<Webhook>> found = call.store.webhookByUrl(call.tid);
  if (!found) return storeFault(found.error());
  if (!*found) return notFound();
  const Webhook& webhook = **found;
  // Parses a copy, as the template "*" needs the original text of the body as well as the parsed
  // value.
  Result<json::Document> posted = json::parse(std::string(call.body));
  if (!posted) return badRequest(Error::wrap("malformed JSON body", posted.error()));
  std::optional<std::string> text =
      renderWebhookMessage(webhook.messageTemplate, call.body, posted->root());
  // A small payload can still get here, since a template may repeat the same path many times.
  if (!text) return errorReply(413, "the webhook's message would be longer than 64 KiB");
  return deliverMessage(call.store, webhook.name, std::move(*text),
                        Targets{webhook.applicationTid, webhook.deviceTid}, call.now);
}

}  // namespace skelmar::service::handlers
