/*
 * Writes the store's records as JSON objects. Each function adds one whole object to the end of
 * out and no separator, so `listReply` can call it for element after element and place the commas
 * itself. The order of the chained calls is the order of the members in the output.
 */
#include "service/resource_json.h"

#include "service/json_object.h"

namespace skelmar::service {

// The token comes as its own argument, so the caller settles what is shown; nothing here shortens
// it.
void appendApiKey(std::string& out, const ApiKey& key, std::string_view token) {
  JsonObject(out)
      .text("tid", key.tid)
      .text("name", key.name)
      .text("token", token)
      .flag("is_active", key.isActive)
      .text("created_at", key.createdAt)
      .close();
}

void appendApplication(std::string& out, const Application& application) {
  JsonObject(out)
      .text("tid", application.tid)
      .text("name", application.name)
      .text("color", application.color)
      .flag("is_active", application.isActive)
      .text("created_at", application.createdAt)
      .close();
}

void appendDevice(std::string& out, const Device& device) {
  JsonObject(out)
      .text("tid", device.tid)
      .text("name", device.name)
      .text("serial_number", device.serialNumber)
      .flag("is_active", device.isActive)
      .text("created_at", device.createdAt)
      .close();
}

void appendMessage(std::string& out, const Message& message) {
  // `raw` needs finished JSON text, so the attachment is built first in its own string, which
  // starts as the literal null.
  std::string attachment = "null";
  if (message.attachment) {
    // The object is appended, so without this the text would begin with null{ and break the JSON.
    attachment.clear();
    JsonObject(attachment)
        .text("file_name", message.attachment->fileName)
        .text("link", message.attachment->link)
        .close();
  }
  // The field text goes out as the member "message"; application and device are null when the
  // message has none.
  JsonObject(out)
      .text("tid", message.tid)
      .text("title", message.title)
      .text("message", message.text)
      .nullableText("application", message.application)
      .nullableText("device", message.device)
      .flag("is_read", message.isRead)
      .text("created_at", message.createdAt)
      .raw("attachment", attachment)
      .close();
}

// The member "message" carries the template as stored, not a text filled in from it.
void appendWebhook(std::string& out, const Webhook& webhook) {
  JsonObject(out)
      .text("tid", webhook.tid)
      .text("name", webhook.name)
      .text("url", webhook.url)
      .text("message", webhook.messageTemplate)
      .nullableText("application_tid", webhook.applicationTid)
      .nullableText("device_tid", webhook.deviceTid)
      .flag("is_active", webhook.isActive)
      .text("created_at", webhook.createdAt)
      .close();
}

}  // namespace skelmar::service
