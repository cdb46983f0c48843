/*
 * Takes a request to its handler and returns the handler's reply. `route` splits the target,
 * checks the token for paths under v1, then looks for the route whose pattern fits and, in it, the
 * handler for the method. The token comes before the table, so an unknown v1 path without a key
 * gets 401, not 404.
 */
#include "service/router.h"

#include <string>
#include <vector>

#include "service/handlers.h"

namespace skelmar::service {
namespace {

constexpr std::string_view kAny = "{tid}";  // a pattern segment that takes any text

// The views in the table refer to string literals, which last as long as the program.
struct MethodHandler {
  std::string_view method;
  Handler handler;
};

struct Route {
  std::vector<std::string_view> pattern;
  std::vector<MethodHandler> methods;
};

// The table is built once, on the first call, even when several threads arrive together. No two
// patterns fit the same path, so the order of the rows does not matter.
const std::vector<Route>& routes() {
  namespace h = handlers;
  static const std::vector<Route> table = {
      {{"v1", "auth", "profile"}, {{"GET", h::getProfile}}},
      {{"v1", "messages"}, {{"GET", h::listMessages}, {"POST", h::createMessage}}},
      {{"v1", "messages", kAny}, {{"GET", h::getMessage}, {"DELETE", h::deleteMessage}}},
      {{"v1", "applications"}, {{"GET", h::listApplications}, {"POST", h::createApplication}}},
      {{"v1", "applications", kAny},
       {{"GET", h::getApplication}, {"DELETE", h::deleteApplication}}},
      {{"v1", "devices"}, {{"GET", h::listDevices}}},
      {{"v1", "devices", "tid", kAny}, {{"GET", h::getDevice}}},
      {{"v1", "devices", kAny}, {{"DELETE", h::deleteDevice}}},
      {{"v1", "webhooks"}, {{"GET", h::listWebhooks}, {"POST", h::createWebhook}}},
      {{"v1", "webhooks", kAny}, {{"GET", h::getWebhook}, {"DELETE", h::deleteWebhook}}},
      {{"v1", "apikeys"}, {{"GET", h::listApiKeys}, {"POST", h::createApiKey}}},
      {{"v1", "apikeys", kAny}, {{"DELETE", h::deleteApiKey}}},
      {{"wh", kAny}, {{"POST", h::deliverWebhook}}},
  };
  return table;
}

// Whether the segments fit the pattern; `tid` gets the text in the pattern's kAny place.
bool matches(const Route& route, const std::vector<std::string>& segments, std::string_view& tid) {
  // The lengths must be equal, which keeps "/v1/devices/tid/X" apart from "/v1/devices/X".
  if (route.pattern.size() != segments.size()) return false;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (route.pattern[i] == kAny) {
      // tid is a view into segments, which must outlive it. An empty segment fits too:
      // "/v1/messages/" reaches the handler with an empty TID.
      tid = segments[i];
    } else if (route.pattern[i] != segments[i]) {
      return false;
    }
  }
  return true;
}

// For the messages route this gives "GET, POST"; HEAD is not listed, though `route` takes it
// wherever GET is.
std::string allowList(const Route& route) {
  std::string allow;
  for (const MethodHandler& m : route.methods) {
    if (!allow.empty()) allow += ", ";
    allow += m.method;
  }
  return allow;
}

}  // namespace

// Goes by the method alone, without looking at the path.
bool onlyReads(const Incoming& request) {
  return request.method == "GET" || request.method == "HEAD";
}

Reply route(Store& store, std::string_view now, const Incoming& request) {
  Result<RequestTarget> target = parseRequestTarget(request.target);
  if (!target) return errorReply(400, target.error().message());
  const std::vector<std::string>& segments = target->segments;

  // The decoded segment is compared, the same text the patterns are matched with, so
  // "/%76%31/messages" needs a key as well. Paths under wh skip this check.
  if (!segments.empty() && segments[0] == "v1") {
    if (!request.token || request.token->empty()) {
      return errorReply(401, "missing API key: send it in the Token header");
    }
    // Keys are found by the digest of the token: the time taken does not tell which key came
    // close.
    Result<bool> active = store.isActiveToken(*request.token);
    if (!active) return storeFault(active.error());
    if (!*active) return errorReply(401, "invalid API key");
  }

  // HEAD runs the GET handler, and the reply still carries the body.
  std::string_view method = request.method == "HEAD" ? "GET" : request.method;
  for (const Route& r : routes()) {
    std::string_view tid;
    if (!matches(r, segments, tid)) continue;
    for (const MethodHandler& m : r.methods) {
      // Call holds references and views into this frame and the request, so a handler must not
      // keep it after returning.
      if (m.method == method) return m.handler(Call{store, now, tid, *target, request.body});
    }
    // The path fits but the method does not, so this is 405 rather than 404: GET on
    // "/v1/devices/X" is refused with "DELETE" in allow.
    Reply refused = errorReply(405, "method not allowed");
    refused.allow = allowList(r);
    return refused;
  }
  return notFound();
}

}  // namespace skelmar::service
