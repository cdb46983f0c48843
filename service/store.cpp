#include "service/store.h"

#include "service/random_token.h"

namespace skelmar::service {

Result<std::string> newTid(std::string_view prefix) {
  Result<std::string> digits = randomHex(8);
  if (!digits) return digits.error();
  return std::string(prefix) + *digits;
}

Result<std::string> newApiKeyToken() {
  Result<std::string> random = randomUrlToken(32);
  if (!random) return random.error();
  return "sk_" + *random;
}

Result<Store> seededStore(std::string_view now) {
  struct Seed {
    const char* name;
    const char* serial;
  };
  static constexpr Seed kSeeds[] = {
      {"Pocket phone", "PX-4471"},
      {"Office laptop", "LT-2024-EU-0042-7730-XB19"},
      {"Kitchen tablet", "TB-90210-K"},
  };
  Store store;
  for (const Seed& seed : kSeeds) {
    Result<std::string> tid = newTid("dev_");
    if (!tid) return tid.error();
    store.devices.push_back(Device{*tid, seed.name, seed.serial, true, std::string(now)});
  }
  return store;
}

Result<StartKey> ensureStartKey(Store& store, std::string_view given, std::string_view now) {
  if (given.empty() && !store.apiKeys.empty()) return StartKey{store.apiKeys.front().token, false};
  if (!given.empty()) {
    for (const ApiKey& key : store.apiKeys) {
      if (key.token == given) return StartKey{key.token, false};
    }
  }
  Result<std::string> tid = newTid("key_");
  if (!tid) return tid.error();
  std::string token(given);
  if (token.empty()) {
    Result<std::string> fresh = newApiKeyToken();
    if (!fresh) return fresh.error();
    token = *fresh;
  }
  store.apiKeys.push_back(
      ApiKey{*tid, given.empty() ? "default" : "local", token, true, std::string(now)});
  return StartKey{token, true};
}

}  // namespace skelmar::service
