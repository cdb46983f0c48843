#include "service/body_members.h"
#include "service/handlers.h"
#include "service/resource_json.h"

namespace skelmar::service::handlers {

Reply listApplications(const Call& call) {
  Reply reply;
  appendList(reply.body, call.store.applications, appendApplication);
  return reply;
}

Reply createApplication(const Call& call) {
  Result<json::Document> body = parseObjectBody(call.body);
  if (!body) return badRequest(body.error());
  json::Value object = body->root();
  Result<std::string> name = requiredText(object, "name");
  if (!name) return badRequest(name.error());
  std::string color = "#3B82F6";
  if (!object["color"].isNull()) {
    if (!object["color"].isString()) return errorReply(400, "color must be a string");
    color = object["color"].string();
  }
  Result<std::string> tid = newTid("app_");
  if (!tid) return errorReply(500, tid.error().message());
  call.store.applications.push_back(
      Application{*tid, std::move(*name), std::move(color), true, std::string(call.now)});
  Reply reply{201, {}, true, {}};
  appendApplication(reply.body, call.store.applications.back());
  return reply;
}

Reply getApplication(const Call& call) {
  return oneByTid(call.store.applications, call.tid, appendApplication);
}

Reply deleteApplication(const Call& call) {
  return deleteByTid(call.store.applications, call.tid);
}

}  // namespace skelmar::service::handlers
