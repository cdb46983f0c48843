/*
 * Turns a whole store into one JSON text and back. Encoding builds every list as its own text and
 * then places the lists in an outer object beside a format number. Decoding parses the text,
 * checks that number first, and reads list after list through a small reader that checks the kind
 * of each member. The reader, its nested readers and the list loop share one optional error: the
 * first fault found fills it, later ones leave it alone, and decoding looks at it once, after the
 * last list.
 */
#include "service/store_codec.h"

#include <optional>

#include "json/document.h"
#include "service/json_object.h"
#include "service/resource_json.h"

namespace skelmar::service {
namespace {

// Written by encodeStore and demanded by decodeStore, so changing it makes every text written
// before unreadable here.
constexpr int kFormat = 1;

// Reads the members of one object; the first fault is kept and later reads give defaults.
class ObjectReader {
 public:
  // The place is a path such as "messages[2]" and starts every fault this reader reports. An
  // element that is no object is reported under the place alone, as in "messages[2]: expected an
  // object".
  ObjectReader(json::Value object, std::string place, std::optional<Error>& fault)
      : object_(object), place_(std::move(place)), fault_(fault) {
    if (!object.isObject()) fail("", "expected an object");
  }

  // Copies the string out, so the result stays valid after the parsed document is gone. A missing
  // member is no string either and counts as a fault.
  std::string text(std::string_view key) {
    json::Value v = object_[key];
    if (!v.isString()) fail(key, "expected a string");
    return std::string(v.string());
  }
  // Null and a missing member both mean none; any other kind goes through text(), which reports it
  // if it is not a string.
  std::optional<std::string> nullableText(std::string_view key) {
    json::Value v = object_[key];
    if (v.isNull()) return std::nullopt;
    return text(key);
  }
  bool flag(std::string_view key) {
    json::Value v = object_[key];
    if (!v.isBoolean()) fail(key, "expected true or false");
    return v.boolean();
  }
  json::Value value(std::string_view key) const { return object_[key]; }
  const std::string& place() const { return place_; }

 private:
  // Keeps the first fault only, because later ones may merely follow from it. With place
  // "messages[2]" and key "title" the message starts "messages[2].title: ".
  void fail(std::string_view key, std::string_view what) {
    if (fault_) return;
    std::string where = place_;
    if (!key.empty()) where += "." + std::string(key);
    fault_ = Error(where + ": " + std::string(what));
  }

  json::Value object_;
  std::string place_;
  // A reference to the caller's error, which must outlive the reader; this is how a nested
  // reader's fault reaches decodeStore.
  std::optional<Error>& fault_;
};

// The reads stand inside braces, which C++ evaluates from left to right, so with several bad
// members the leftmost here is the one reported. The order must also match the fields of the
// struct.
ApiKey readApiKey(ObjectReader& r) {
  return ApiKey{r.text("tid"), r.text("name"), r.text("token"), r.flag("is_active"),
                r.text("created_at")};
}

Application readApplication(ObjectReader& r) {
  return Application{r.text("tid"), r.text("name"), r.text("color"), r.flag("is_active"),
                     r.text("created_at")};
}

Device readDevice(ObjectReader& r) {
  return Device{r.text("tid"), r.text("name"), r.text("serial_number"), r.flag("is_active"),
                r.text("created_at")};
}

// Takes the shared error besides the reader because the attachment is an object of its own and
// needs a second reader that reports into the same place.
Message readMessage(ObjectReader& r, std::optional<Error>& fault) {
  Message m{r.text("tid"),
            r.text("title"),
            r.text("message"),
            r.nullableText("application"),
            r.nullableText("device"),
            r.flag("is_read"),
            r.text("created_at"),
            std::nullopt};
  // A null or missing attachment leaves the field empty. Otherwise both of its members are
  // required, and a fault reads like "messages[2].attachment.link: expected a string".
  if (!r.value("attachment").isNull()) {
    ObjectReader a(r.value("attachment"), r.place() + ".attachment", fault);
    m.attachment = Attachment{a.text("file_name"), a.text("link")};
  }
  return m;
}

Webhook readWebhook(ObjectReader& r) {
  return Webhook{r.text("tid"),
                 r.text("name"),
                 r.text("url"),
                 r.text("message"),
                 r.nullableText("application_tid"),
                 r.nullableText("device_tid"),
                 r.flag("is_active"),
                 r.text("created_at")};
}

// Reads root[key] into `items`, each element by `read(reader)`.
template <class T, class Read>
void readList(json::Value root, std::string_view key, std::vector<T>& items,
              std::optional<Error>& fault, Read read) {
  json::Value list = root[key];
  if (list.isNull()) return;
  if (!list.isList()) {
    if (!fault) fault = Error(std::string(key) + ": expected an array");
    return;
  }
  // Stops after the first faulty element, and does not start at all when an earlier list has left
  // a fault.
  for (std::size_t i = 0; i < list.items().size() && !fault; ++i) {
    ObjectReader reader(list.items()[i], std::string(key) + "[" + std::to_string(i) + "]", fault);
    T item = read(reader);
    // Compares with the elements already read, so of two equal TIDs the second is named. The check
    // is skipped after a fault, since the TID may then be just a default.
    if (!fault && findByTid(items, item.tid) != nullptr) {
      fault = Error(reader.place() + ".tid: repeated TID");
    }
    items.push_back(std::move(item));
  }
}

}  // namespace

std::string encodeStore(const Store& store) {
  std::string keys, applications, devices, messages, webhooks;
  // The full form is needed here: readApiKey takes the member "token" back from this text.
  appendList(keys, store.apiKeys,
             [](std::string& out, const ApiKey& k) { appendApiKey(out, k, TokenForm::Full); });
  appendList(applications, store.applications, appendApplication);
  appendList(devices, store.devices, appendDevice);
  appendList(messages, store.messages, appendMessage);
  appendList(webhooks, store.webhooks, appendWebhook);
  std::string out;
  JsonObject(out)
      .number("format", kFormat)
      .raw("api_keys", keys)
      .raw("applications", applications)
      .raw("devices", devices)
      .raw("messages", messages)
      .raw("webhooks", webhooks)
      .close();
  out += '\n';
  return out;
}

Result<Store> decodeStore(std::string text) {
  Result<json::Document> document = json::parse(std::move(text));
  if (!document) return document.error();
  json::Value root = document->root();
  if (!root.isObject()) return Error("expected a JSON object");
  // The kind is checked before the value, so a missing or non-numeric format gets the same message
  // as a wrong number.
  if (!root["format"].isNumber() || root["format"].number() != kFormat) {
    return Error("format: expected " + std::to_string(kFormat));
  }
  Store store;
  std::optional<Error> fault;
  readList(root, "api_keys", store.apiKeys, fault, readApiKey);
  readList(root, "applications", store.applications, fault, readApplication);
  readList(root, "devices", store.devices, fault, readDevice);
  // The lambda hands readMessage the shared error, which readList does not pass to its read
  // function.
  readList(root, "messages", store.messages, fault,
           [&](ObjectReader& r) { return readMessage(r, fault); });
  readList(root, "webhooks", store.webhooks, fault, readWebhook);
  if (fault) return *fault;
  return store;
}

}  // namespace skelmar::service
