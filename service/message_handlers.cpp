#include <algorithm>
#include <charconv>
#include <limits>

#include "service/body_members.h"
#include "service/handlers.h"
#include "service/message_delivery.h"
#include "service/resource_json.h"

namespace skelmar::service::handlers {
namespace {

constexpr std::size_t kDefaultLimit = 10;

// A positive decimal integer; one too large to hold counts as the largest count.
std::optional<std::size_t> parseLimit(std::string_view text) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::size_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<std::size_t>::max();
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace

Reply listMessages(const Call& call) {
  std::size_t limit = kDefaultLimit;
  if (const std::string* text = call.target.param("limit")) {
    std::optional<std::size_t> parsed = parseLimit(*text);
    if (!parsed) return errorReply(400, "limit must be a positive integer");
    limit = *parsed;
  }
  bool newestFirst = true;
  if (const std::string* sort = call.target.param("sort")) {
    if (*sort != "asc" && *sort != "desc") return errorReply(400, "sort must be asc or desc");
    newestFirst = *sort == "desc";
  }
  const std::string* device = call.target.param("tid");
  if (device != nullptr && device->empty()) device = nullptr;

  // Oldest first, equal times in creation order; reversed for newest first.
  std::vector<const Message*> chosen;
  for (const Message& m : call.store.messages) {
    if (device == nullptr || m.device == *device) chosen.push_back(&m);
  }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const Message* a, const Message* b) { return a->createdAt < b->createdAt; });
  if (newestFirst) std::reverse(chosen.begin(), chosen.end());
  if (chosen.size() > limit) chosen.resize(limit);

  Reply reply;
  appendList(reply.body, chosen,
             [](std::string& out, const Message* m) { appendMessage(out, *m); });
  return reply;
}

Reply createMessage(const Call& call) {
  Result<json::Document> body = parseObjectBody(call.body);
  if (!body) return badRequest(body.error());
  json::Value object = body->root();
  Result<std::string> title = requiredText(object, "title");
  if (!title) return badRequest(title.error());
  Result<std::string> text = requiredText(object, "message");
  if (!text) return badRequest(text.error());
  Result<std::optional<std::string>> application = optionalText(object, "application_id");
  if (!application) return badRequest(application.error());
  Result<std::optional<std::string>> device = optionalText(object, "device_id");
  if (!device) return badRequest(device.error());
  Targets targets{std::move(*application), std::move(*device)};
  if (std::optional<Reply> refused = checkTargets(call.store, targets)) return *refused;
  return deliverMessage(call.store, std::move(*title), std::move(*text), std::move(targets),
                        call.now);
}

Reply getMessage(const Call& call) {
  return oneByTid(call.store.messages, call.tid, appendMessage);
}

Reply deleteMessage(const Call& call) {
  return deleteByTid(call.store.messages, call.tid);
}

}  // namespace skelmar::service::handlers
