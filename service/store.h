#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"

namespace skelmar::service {

// The account's objects as the service keeps them. Every list is in creation order; created_at
// texts are formatUtc's. TIDs are opaque texts, unique within their list.

struct ApiKey {
  std::string tid;
  std::string name;
  std::string token;  // the full secret; replies other than creation show it shortened
  bool isActive = true;
  std::string createdAt;
};

struct Application {
  std::string tid;
  std::string name;
  std::string color;
  bool isActive = true;
  std::string createdAt;
};

struct Device {
  std::string tid;
  std::string name;
  std::string serialNumber;
  bool isActive = true;
  std::string createdAt;
};

struct Attachment {
  std::string fileName;
  std::string link;
};

struct Message {
  std::string tid;
  std::string title;
  std::string text;                        // the member "message"
  std::optional<std::string> application;  // an application TID, or none
  std::optional<std::string> device;       // a device TID, "all", or none
  bool isRead = false;
  std::string createdAt;
  std::optional<Attachment> attachment;  // messages created through the API have none
};

struct Webhook {
  std::string tid;
  std::string name;
  std::string url;              // the opaque last segment of its public address /wh/<url>
  std::string messageTemplate;  // the member "message"
  std::optional<std::string> applicationTid;
  std::optional<std::string> deviceTid;
  bool isActive = true;
  std::string createdAt;
};

struct Store {
  std::vector<ApiKey> apiKeys;
  std::vector<Application> applications;
  std::vector<Device> devices;
  std::vector<Message> messages;
  std::vector<Webhook> webhooks;
};

// The element with that TID; null when there is none.
template <class T>
T* findByTid(std::vector<T>& items, std::string_view tid) {
  auto it = std::find_if(items.begin(), items.end(), [&](const T& x) { return x.tid == tid; });
  return it == items.end() ? nullptr : &*it;
}

// Removes the element with that TID; whether there was one.
template <class T>
bool eraseByTid(std::vector<T>& items, std::string_view tid) {
  auto it = std::find_if(items.begin(), items.end(), [&](const T& x) { return x.tid == tid; });
  if (it == items.end()) return false;
  items.erase(it);
  return true;
}

// A new TID: the prefix ("app_", "msg_", ...) and 16 random hex digits.
Result<std::string> newTid(std::string_view prefix);

// A new API key token: "sk_" and 43 random base64url characters (32 bytes).
Result<std::string> newApiKeyToken();

// The store of a fresh start: three devices (the client cannot create any), one of them with a
// serial number longer than 20 bytes, and nothing else.
Result<Store> seededStore(std::string_view now);

// The key printed at start, and whether the store had to gain it.
struct StartKey {
  std::string token;
  bool added = false;
};

// Makes sure the store holds a key to print at start: the key with token `given` (added, named
// "local", unless the store has it), or when `given` is empty the first stored key, or a new
// random key named "default" when the store has none.
Result<StartKey> ensureStartKey(Store& store, std::string_view given, std::string_view now);

}  // namespace skelmar::service
