#pragma once

#include <string_view>

#include "json/list_stream.h"
#include "support/error.h"

namespace skelmar::json {

// Reads a reply that holds one object (null: an absent object) in one pass, handing its values to
// `entries` as a single entry, without building a document of it. Succeeds and fails exactly as
// decodeObjectReply does, with its messages; what was handed on before a failure is to be thrown
// away.
Status readObjectReply(std::string_view body, ListEntries& entries);

}  // namespace skelmar::json
