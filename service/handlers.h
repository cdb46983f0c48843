#pragma once

#include <cstddef>

#include "service/reply.h"

// The handlers of the service's endpoints, one unit per resource. Each answers with a JSON
// body; creations answer 201 with the new object, deletions 200 with {"tid":...,"deleted":true},
// an unknown TID 404 {"error":"not found"}, a faulty body 400 with an error member.
namespace skelmar::service::handlers {

// GET /v1/auth/profile: the fixed local account, on the free plan (an empty subscription_status,
// which the client shows as "Free").
Reply getProfile(const Call& call);

// GET /v1/messages?limit=N&sort=asc|desc&tid=DEVICE. limit defaults to 10 and must be a positive
// integer; sort defaults to desc (newest first) and must be asc or desc; tid keeps the messages
// whose device is exactly that text.
Reply listMessages(const Call& call);
// POST /v1/messages {title, message, application_id?, device_id?}. An application_id or
// device_id (other than "all") that names nothing gives 404 "application not found" or
// "device not found".
Reply createMessage(const Call& call);
Reply getMessage(const Call& call);
Reply deleteMessage(const Call& call);

// /v1/applications: POST {name, color?}; color defaults to "#3B82F6" when missing.
Reply listApplications(const Call& call);
Reply createApplication(const Call& call);
Reply getApplication(const Call& call);
Reply deleteApplication(const Call& call);

// /v1/devices: GET /v1/devices/tid/{tid} shows one, DELETE /v1/devices/{tid} removes one.
Reply listDevices(const Call& call);
Reply getDevice(const Call& call);
Reply deleteDevice(const Call& call);

// /v1/webhooks: POST {name, message?, application_tid?, device_tid?}; the template defaults to
// "*"; bindings must name existing objects (device "all" too), as for messages.
Reply listWebhooks(const Call& call);
Reply createWebhook(const Call& call);
Reply getWebhook(const Call& call);
Reply deleteWebhook(const Call& call);
// POST /wh/{url}, without a token: a message from the webhook's template and the posted JSON,
// titled with the webhook's name and bound as the webhook is; 201 with the message. A payload
// longer than kLargestWebhookPayload, or a message text that would be longer than 64 KiB, gets
// 413 and nothing is stored.
constexpr std::size_t kLargestWebhookPayload = 64 << 10;
Reply deliverWebhook(const Call& call);

// /v1/apikeys: the list shows tokens shortened; POST {name} answers the only full token.
Reply listApiKeys(const Call& call);
Reply createApiKey(const Call& call);
Reply deleteApiKey(const Call& call);

}  // namespace skelmar::service::handlers
