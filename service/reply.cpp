/*
 * Builds the replies the handlers share. Those for errors go through `errorReply`, which leaves
 * changed false, so they ask for no commit.
 */
#include "service/reply.h"

#include "service/json_object.h"

namespace skelmar::service {

Reply errorReply(int status, std::string_view message) {
  return Reply{status, errorJson(message), false, {}};
}

Reply notFound() {
  return errorReply(404, "not found");
}

Reply storeFault(const Error& error) {
  return errorReply(500, "data store: " + error.message());
}

Reply deleted(std::string_view tid) {
  Reply reply{200, {}, true, {}};
  JsonObject(reply.body).text("tid", tid).flag("deleted", true).close();
  return reply;
}

Reply deleteReply(Store& store, Table table, std::string_view tid) {
  Result<bool> removed = store.remove(table, tid);
  if (!removed) return storeFault(removed.error());
  // False from the store means no row had the TID, so nothing changed and 404 is the answer.
  return *removed ? deleted(tid) : notFound();
}

}  // namespace skelmar::service
