#pragma once

#include "api/client.h"
#include "commands/settings.h"
#include "platform/environment.h"

namespace skelmar::commands {

// What the handlers work with: the run's settings, the service client and the environment (for
// the configuration path).
struct App {
  Settings& settings;
  api::Client& client;
  const platform::Environment& env;

  // One exchange with the service, with the run's settings.
  Result<std::string> request(std::string_view method, std::string_view path,
                              const json::TextObject* body = nullptr) {
    return client.doRequest(settings.current(), method, path, body);
  }
  // The same, handing the body of a successful reply to `sink` as it arrives.
  Status request(std::string_view method, std::string_view path, api::BodySink& sink) {
    return client.doRequest(settings.current(), method, path, sink);
  }
};

}  // namespace skelmar::commands
