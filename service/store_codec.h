#pragma once

#include <string>

#include "service/store.h"
#include "support/error.h"

namespace skelmar::service {

// The data file's text: one JSON object {"format":1,"api_keys":[...],"applications":[...],
// "devices":[...],"messages":[...],"webhooks":[...]}, each element with the members of its
// replies (API keys with their full tokens), in creation order.
std::string encodeStore(const Store& store);

// Reads a text of encodeStore's form. A missing list counts as empty; anything else that does
// not fit (not JSON, another format number, a member of the wrong kind, a required member
// missing) fails with a message that names the place, such as "messages[2].title: expected a
// string".
Result<Store> decodeStore(std::string text);

}  // namespace skelmar::service
