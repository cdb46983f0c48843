#include "service/body_members.h"
#include "service/handlers.h"
#include "service/resource_json.h"

namespace skelmar::service::handlers {

Reply listApiKeys(const Call& call) {
  return listReply(call.store.apiKeys(), [](std::string& out, const ApiKey& key) {
    appendApiKey(out, key, key.tokenStart);
  });
}

// The only reply that shows the full token: the store keeps its digest.
Reply createApiKey(const Call& call) {
  Result<json::Document> body = parseObjectBody(call.body);
  if (!body) return badRequest(body.error());
  Result<std::string> name = requiredText(body->root(), "name");
  if (!name) return badRequest(name.error());
  Result<std::string> tid = newTid("key_");
  if (!tid) return errorReply(500, tid.error().message());
  Result<std::string> token = newApiKeyToken();
  if (!token) return errorReply(500, token.error().message());
  ApiKey key{*tid, std::move(*name), shortenedToken(*token), true, std::string(call.now)};
  return createdReply(call.store.addApiKey(key, *token), key,
                      [&](std::string& out, const ApiKey& k) { appendApiKey(out, k, *token); });
}

// Deleting the key that made the request is allowed: its later requests get 401.
Reply deleteApiKey(const Call& call) {
  return deleteReply(call.store, Table::ApiKeys, call.tid);
}

}  // namespace skelmar::service::handlers
