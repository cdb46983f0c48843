#include "service/message_delivery.h"

#include <algorithm>

#include "service/resource_json.h"

namespace skelmar::service {
namespace {

template <class T>
bool exists(const std::vector<T>& items, std::string_view tid) {
  return std::any_of(items.begin(), items.end(), [&](const T& x) { return x.tid == tid; });
}

}  // namespace

std::optional<Reply> checkTargets(const Store& store, const Targets& targets) {
  if (targets.application && !exists(store.applications, *targets.application)) {
    return errorReply(404, "application not found");
  }
  if (targets.device && *targets.device != "all" && !exists(store.devices, *targets.device)) {
    return errorReply(404, "device not found");
  }
  return std::nullopt;
}

Reply deliverMessage(Store& store, std::string title, std::string text, Targets targets,
                     std::string_view now) {
  Result<std::string> tid = newTid("msg_");
  if (!tid) return errorReply(500, tid.error().message());
  store.messages.push_back(Message{*tid, std::move(title), std::move(text),
                                   std::move(targets.application), std::move(targets.device), false,
                                   std::string(now), std::nullopt});
  Reply reply{201, {}, true, {}};
  appendMessage(reply.body, store.messages.back());
  return reply;
}

}  // namespace skelmar::service
