/*
 * Answers the profile request with a fixed body; the call is not looked at, and the reply reports
 * no change to the store.
 */
#include "service/handlers.h"
#include "service/json_object.h"

namespace skelmar::service::handlers {

Reply getProfile(const Call&) {
  std::string body;
  JsonObject(body)
      .text("username", "local")
      .text("email", "local@localhost")
      .flag("email_verified", true)
      .text("subscription_status", "")
      .close();
  return Reply{200, std::move(body), false, {}};
}

}  // namespace skelmar::service::handlers
