#include "service/reply.h"

#include "service/json_object.h"

namespace skelmar::service {

Reply errorReply(int status, std::string_view message) {
  return Reply{status, errorJson(message), false, {}};
}

Reply notFound() {
  return errorReply(404, "not found");
}

Reply deleted(std::string_view tid) {
  Reply reply{200, {}, true, {}};
  JsonObject(reply.body).text("tid", tid).flag("deleted", true).close();
  return reply;
}

}  // namespace skelmar::service
