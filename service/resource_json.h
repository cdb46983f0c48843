#pragma once

#include <string>
#include <string_view>

#include "service/store.h"

namespace skelmar::service {

// Each object with the members the client reads, appended as compact JSON. An API key shows
// `token` as its token member: the full token in the reply to its creation, what the store keeps
// of it (ApiKey::tokenStart) everywhere else.
void appendApiKey(std::string& out, const ApiKey& key, std::string_view token);
void appendApplication(std::string& out, const Application& application);
void appendDevice(std::string& out, const Device& device);
// attachment is an object {file_name, link} or null.
void appendMessage(std::string& out, const Message& message);
// With its bindings application_tid and device_tid (null when unbound).
void appendWebhook(std::string& out, const Webhook& webhook);

}  // namespace skelmar::service
