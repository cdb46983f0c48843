#include "commands/account.h"

#include "api/url.h"
#include "commands/outcome.h"
#include "commands/resource_views.h"
#include "platform/process_arguments.h"
#include "render/detail_view.h"
#include "support/trim.h"

namespace skelmar::commands {
namespace {

// Saves the command's own change onto the file as it is now, and the run takes what was written.
// Prints the failure when it fails; a wait for another run's lock is announced on standard error.
bool save(App& app, commandline::Invocation& in, const config::ConfigChange& change) {
  if (Status saved = app.settings.update(change, app.env, {.notices = &in.err}); !saved) {
    fail(in.out, "Error saving config: " + saved.error().message());
    return false;
  }
  return true;
}

// How `config` shows a stored key: the first 8 bytes, "..." and the last 4 for a key of 12 bytes
// or more; a shorter key would show whole or nearly so and is hidden entirely.
std::string maskedKey(std::string_view key) {
  if (key.size() < 12) return "********";
  return std::string(key.substr(0, 8)) + "..." + std::string(key.substr(key.size() - 4));
}

// The new key is verified before anything is saved, so that a mistyped key or a network fault
// never costs the user the key stored before.
int authCommand(App& app, commandline::Invocation& in) {
  platform::hideArgument(in.args[0]);
  const std::string key(trimSpace(in.args[0]));
  if (key.empty()) return fail(in.out, "Error: API key cannot be empty");

  config::Config candidate = app.settings.current();
  candidate.APIKey = key;
  if (Result<std::string> reply = app.client.doRequest(candidate, "GET", "/v1/auth/profile");
      !reply) {
    return fail(in.out, "Error: Invalid API key or connection failed: " + reply.error().message());
  }
  if (!save(app, in, [&](config::Config& stored) { stored.APIKey = key; })) return 1;
  in.out.write("\u2713 Successfully authenticated!\n");
  in.out.write("  Config saved to: " + config::getConfigPath(app.env) + "\n");
  return 0;
}

int logoutCommand(App& app, commandline::Invocation& in) {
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
  static constexpr render::MemberPath kSubscription[] = {{"subscription_status"}};
  const MoreLines subscriptionLine = {
      kSubscription, [](std::string& view, const FoundMembers& found) {
        const render::FoundValue& subscription = found[0];
        view += "  Subscription:      ";
        view += subscription.kind == json::Kind::String && !subscription.text.empty()
                    ? subscription.text
                    : "Free";
        view += '\n';
      }};
  return showResource(app, in.out, "/v1/auth/profile", "Profile Information:", kFields,
                      subscriptionLine)
             ? 0
             : 1;
}

int configCommand(App& app, commandline::Invocation& in) {
  render::writeDetailTitle(in.out, "Current Configuration:");
  in.out.write("  Config Path:  " + config::getConfigPath(app.env) + "\n");
  // A password inside the base URL is not shown.
  const config::Config& settings = app.settings.current();
  in.out.write("  API URL:      " + api::redactPasswords(settings.BaseURL) + "\n");
  if (settings.APIKey.empty())
    in.out.write("  API Key:      (not set)\n");
  else
    in.out.write("  API Key:      " + maskedKey(settings.APIKey) + "\n");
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
  if (!save(app, in, [&](config::Config& stored) { stored.*field = value; })) return 1;
  in.out.write("\u2713 Config '" + name + "' updated successfully!\n");
  return 0;
}

}  // namespace

constinit const CommandRecord authCmd = commandRecord(
    {.use = "auth <api-key>",
     .shortText = "Authenticate with your API key",
     .longText = "Authenticate with your Skelmar API key.\n"
                 "Your API key can be found in your Skelmar dashboard at " SKELMAR_WEBSITE_URL
                 "/account/apikeys",
     .exactArgs = 1},
    authCommand);
constinit const CommandRecord logoutCmd =
    commandRecord({.use = "logout", .shortText = "Remove stored API key"}, logoutCommand);
constinit const CommandRecord profileCmd =
    commandRecord({.use = "profile", .shortText = "Show your profile information"}, profileCommand);
constinit const CommandRecord configCmd =
    commandRecord({.use = "config", .shortText = "Show current configuration"}, configCommand);
constinit const CommandRecord configSetCmd = commandRecord(
    {.use = "set <key> <value>", .shortText = "Set a configuration value", .exactArgs = 2},
    configSetCommand);

}  // namespace skelmar::commands
