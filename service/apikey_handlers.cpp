#include "service/body_members.h"
#include "service/handlers.h"
#include "service/resource_json.h"

namespace skelmar::service::handlers {

Reply listApiKeys(const Call& call) {
  Reply reply;
  appendList(reply.body, call.store.apiKeys, [](std::string& out, const ApiKey& key) {
    appendApiKey(out, key, TokenForm::Shortened);
  });
  return reply;
}

Reply createApiKey(const Call& call) {
  Result<json::Document> body = parseObjectBody(call.body);
  if (!body) return badRequest(body.error());
  Result<std::string> name = requiredText(body->root(), "name");
  if (!name) return badRequest(name.error());
  Result<std::string> tid = newTid("key_");
  if (!tid) return errorReply(500, tid.error().message());
  Result<std::string> token = newApiKeyToken();
  if (!token) return errorReply(500, token.error().message());
  call.store.apiKeys.push_back(
      ApiKey{*tid, std::move(*name), std::move(*token), true, std::string(call.now)});
  Reply reply{201, {}, true, {}};
  appendApiKey(reply.body, call.store.apiKeys.back(), TokenForm::Full);
  return reply;
}

// Deleting the key that made the request is allowed: its later requests get 401.
Reply deleteApiKey(const Call& call) {
  return deleteByTid(call.store.apiKeys, call.tid);
}

}  // namespace skelmar::service::handlers
