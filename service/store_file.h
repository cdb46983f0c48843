#pragma once

#include <optional>
#include <string>

#include "service/store.h"
#include "support/error.h"

namespace skelmar::service {

// The store kept in the data file; nothing when the file does not exist. Fails when the file
// cannot be read or does not hold a store ("<path>: <reason>").
Result<std::optional<Store>> loadStore(const std::string& path);

// Writes the store to the data file atomically: a reader sees the old content or the new, never
// a part, and no temporary file is left behind.
Status saveStore(const std::string& path, const Store& store);

}  // namespace skelmar::service
