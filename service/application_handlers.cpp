/*
 * Answers the requests that list, create, read and delete applications, each through one call on
 * the store whose result a shared helper turns into the reply. Creating checks the body and makes
 * the tid first, so bad input (400) or a failed tid (500) ends the request before the store is
 * touched.
 */
#include "service/body_members.h"
#include "service/handlers.h"
#include "service/resource_json.h"

namespace skelmar::service::handlers {

Reply listApplications(const Call& call) {
  return listReply(call.store.applications(), appendApplication);
}

Reply createApplication(const Call& call) {
  Result<json::Document> body = parseObjectBody(call.body);
  if (!body) return badRequest(body.error());
  json::Value object = body->root();
  Result<std::string> name = requiredText(object, "name");
  if (!name) return badRequest(name.error());
  std::string color = "#3B82F6";
  // A missing or null color keeps the default, while an empty string counts as given and replaces
  // it.
  if (!object["color"].isNull()) {
    if (!object["color"].isString()) return errorReply(400, "color must be a string");
    color = object["color"].string();
  }
  Result<std::string> tid = newTid("app_");
  if (!tid) return errorReply(500, tid.error().message());
  Application application{*tid, std::move(*name), std::move(color), true, std::string(call.now)};
  return createdReply(call.store.addApplication(application), application, appendApplication);
}

Reply getApplication(const Call& call) {
  return oneReply(call.store.application(call.tid), appendApplication);
}

Reply deleteApplication(const Call& call) {
  return deleteReply(call.store, Table::Applications, call.tid);
}

}  // namespace skelmar::service::handlers
