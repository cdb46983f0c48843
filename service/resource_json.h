#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "service/store.h"

namespace skelmar::service {

// How an API key's token appears: in full (the reply to its creation, the data file) or
// shortened to its first 8 characters and "..." (every listing).
enum class TokenForm { Full, Shortened };

// Each object with the members the client reads, appended as compact JSON.
void appendApiKey(std::string& out, const ApiKey& key, TokenForm form);
void appendApplication(std::string& out, const Application& application);
void appendDevice(std::string& out, const Device& device);
// attachment is an object {file_name, link} or null.
void appendMessage(std::string& out, const Message& message);
// With its bindings application_tid and device_tid (null when unbound).
void appendWebhook(std::string& out, const Webhook& webhook);

// What a listing shows of a token: its first 8 characters, enough to tell keys apart. The client
// appends "..." itself.
std::string shortenedToken(std::string_view token);

// A JSON array of the elements, each written by `append(out, element)`.
template <class T, class Append>
void appendList(std::string& out, const std::vector<T>& items, Append append) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    append(out, items[i]);
  }
  out += ']';
}

}  // namespace skelmar::service
