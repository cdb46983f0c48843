/*
 * Checks where a message is to go, then stores it under a fresh TID. `checkTargets` has to run
 * first, since `deliverMessage` stores the targets without looking them up.
 */
#include "service/message_delivery.h"

#include "service/resource_json.h"

namespace skelmar::service {

// The application is checked first, so when both targets are unknown the reply names the
// application.
std::optional<Reply> checkTargets(Store& store, const Targets& targets) {
  if (targets.application) {
    Result<bool> found = store.exists(Table::Applications, *targets.application);
    if (!found) return storeFault(found.error());
    if (!*found) return errorReply(404, "application not found");
  }
  // "all" stands for no single row, so it is not looked up.
  if (targets.device && *targets.device != "all") {
    Result<bool> found = store.exists(Table::Devices, *targets.device);
    if (!found) return storeFault(found.error());
    if (!*found) return errorReply(404, "device not found");
  }
  return std::nullopt;
}

Reply deliverMessage(Store& store, std::string title, std::string text, Targets targets,
                     std::string_view now) {
  Result<std::string> tid = newTid("msg_");
  if (!tid) return errorReply(500, tid.error().message());
  Message message{*tid,
                  std::move(title),
                  std::move(text),
                  std::move(targets.application),
                  std::move(targets.device),
                  false,
                  std::string(now),
                  std::nullopt};
  // The reply is written from the same object that was handed to the store, without reading the
  // row back.
  return createdReply(store.addMessage(message), message, appendMessage);
}

}  // namespace skelmar::service
