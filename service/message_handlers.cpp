/*
 * Lists, creates, shows and deletes messages. Listing turns the query parameters into one
 * MessageQuery for the store. Creating parses the body, checks its members, checks the targets and
 * then delivers, in that order; the first step that fails gives the reply, so nothing is stored
 * before all checks have passed.
 */
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "service/body_members.h"
#include "service/handlers.h"
#include "service/message_delivery.h"
#include "service/resource_json.h"

namespace skelmar::service::handlers {
namespace {

constexpr std::uint64_t kDefaultLimit = 10;

// A positive decimal integer; one too large to hold counts as the largest count.
std::optional<std::uint64_t> parseLimit(std::string_view text) {
  // from_chars stops at the first character that is not a digit and still succeeds, so "5x" would
  // pass as 5 without this check of the whole text.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars leaves value at 0 when the number is out of range, so this test must come before
  // the one for zero, which would refuse the number.
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace

Reply listMessages(const Call& call) {
  std::uint64_t limit = kDefaultLimit;
  // An empty parameter, as in "?limit=", is present and so gets the 400, not the default.
  if (const std::string* text = call.target.param("limit")) {
    std::optional<std::uint64_t> parsed = parseLimit(*text);
    if (!parsed) return errorReply(400, "limit must be a positive integer");
    limit = *parsed;
  }
  bool newestFirst = true;
  if (const std::string* sort = call.target.param("sort")) {
    if (*sort != "asc" && *sort != "desc") return errorReply(400, "sort must be asc or desc");
    newestFirst = *sort == "desc";
  }
  MessageQuery query{std::nullopt, newestFirst, limit};
  const std::string* device = call.target.param("tid");
  // Unlike limit and sort, an empty tid is no error: "?tid=" lists the messages of all devices.
  if (device != nullptr && !device->empty()) query.device = *device;
  return listReply(call.store.messages(query), appendMessage);
}

Reply createMessage(const Call& call) {
  Result<json::Document> body = parseObjectBody(call.body);
  if (!body) return badRequest(body.error());
  json::Value object = body->root();
  // Members are checked one at a time, so a body with several faults is answered with the first:
  // title, message, application_id, device_id.
  Result<std::string> title = requiredText(object, "title");
  if (!title) return badRequest(title.error());
  Result<std::string> text = requiredText(object, "message");
  if (!text) return badRequest(text.error());
  Result<std::optional<std::string>> application = optionalText(object, "application_id");
  if (!application) return badRequest(application.error());
  Result<std::optional<std::string>> device = optionalText(object, "device_id");
  if (!device) return badRequest(device.error());
  Targets targets{std::move(*application), std::move(*device)};
  // targets is only read here; it is moved from in the call below, so the two must stay in this
  // order.
  if (std::optional<Reply> refused = checkTargets(call.store, targets)) return *refused;
  return deliverMessage(call.store, std::move(*title), std::move(*text), std::move(targets),
                        call.now);
}

Reply getMessage(const Call& call) {
  return oneReply(call.store.message(call.tid), appendMessage);
}

Reply deleteMessage(const Call& call) {
  return deleteReply(call.store, Table::Messages, call.tid);
}

}  // namespace skelmar::service::handlers
