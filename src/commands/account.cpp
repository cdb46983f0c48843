#include "commands/account.h"

#include "api/url.h"
#include "commands/outcome.h"
#include "commands/resource_views.h"
#include "platform/process_arguments.h"
#include "render/detail_view.h"
#include "support/trim.h"

namespace skelmar::commands {
namespace {

// Saves the command's own change (already made to the run's record) onto the file as it is now,
// and takes what was written as the run's record. Prints the failure when it fails; a wait for
// another run's lock is announced on standard error.
bool save(App& app, commandline::Invocation& in, const config::ConfigChange& change) {
  Result<config::Config> saved = config::updateConfig(change, app.env, {.notices = &in.err});
  if (!saved) {
    fail(in.out, "Error saving config: " + saved.error().message());
    return false;
  }
  app.config = std::move(saved).value();
  return true;
}

}  // namespace

// The new key is verified before anything is saved, so that a mistyped key or a network fault
// never costs the user the key stored before.
int authCommand(App& app, commandline::Invocation& in) {
  platform::hideArgument(in.args[0]);
  const std::string key(trimSpace(in.args[0]));
  if (key.empty()) return fail(in.out, "Error: API key cannot be empty");

  const std::string previous = std::exchange(app.config.APIKey, key);
  if (Result<std::string> reply = app.client.doRequest("GET", "/v1/auth/profile"); !reply) {
    app.config.APIKey = previous;
    return fail(in.out, "Error: Invalid API key or connection failed: " + reply.error().message());
  }
  if (!save(app, in, [&](config::Config& stored) { stored.APIKey = key; })) return 1;
  in.out.write("\u2713 Successfully authenticated!\n");
  in.out.write("  Config saved to: " + config::getConfigPath(app.env) + "\n");
  return 0;
}

int logoutCommand(App& app, commandline::Invocation& in) {
  app.config.APIKey.clear();
  if (!save(app, in, [](config::Config& stored) { stored.APIKey.clear(); })) return 1;
  in.out.write("\u2713 Successfully logged out!\n");
  return 0;
}

int profileCommand(App& app, commandline::Invocation& in) {
  static constexpr Field kFields[] = {
      {"  Username:          ", "username"},
      {"  Email:             ", "email"},
      {"  Email Verified:    ", "email_verified"},
  };
  // An account without a subscription of its own is on the free plan.
  const auto subscriptionLine = [](std::string& view, json::Value profile) {
    const json::Value subscription = profile["subscription_status"];
    view += "  Subscription:      ";
    view += subscription.isString() && !subscription.string().empty() ? subscription.string()
                                                                      : "Free";
    view += '\n';
  };
  return showResource(app, in.out, "/v1/auth/profile", "Profile Information:", kFields,
                      subscriptionLine)
             ? 0
             : 1;
}

std::string maskedKey(std::string_view key) {
  if (key.size() < 12) return "********";
  return std::string(key.substr(0, 8)) + "..." + std::string(key.substr(key.size() - 4));
}

int configCommand(App& app, commandline::Invocation& in) {
  render::writeDetailTitle(in.out, "Current Configuration:");
  in.out.write("  Config Path:  " + config::getConfigPath(app.env) + "\n");
  // A password inside the base URL is not shown.
  in.out.write("  API URL:      " + api::redactPasswords(app.config.BaseURL) + "\n");
  if (app.config.APIKey.empty())
    in.out.write("  API Key:      (not set)\n");
  else
    in.out.write("  API Key:      " + maskedKey(app.config.APIKey) + "\n");
  return 0;
}

int configSetCommand(App& app, commandline::Invocation& in) {
  const std::string& name = in.args[0];
  const std::string& value = in.args[1];
  std::string config::Config::*field = nullptr;
  if (name == "api_key") {
    platform::hideArgument(value);
    field = &config::Config::APIKey;
  } else if (name == "base_url") {
    field = &config::Config::BaseURL;
  } else {
    in.out.write("Unknown config key: " + name + "\n");
    return fail(in.out, "Available keys: base_url, api_key");
  }
  app.config.*field = value;
  if (!save(app, in, [&](config::Config& stored) { stored.*field = value; })) return 1;
  in.out.write("\u2713 Config '" + name + "' updated successfully!\n");
  return 0;
}

}  // namespace skelmar::commands
