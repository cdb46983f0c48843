#pragma once

#include <string>
#include <string_view>

#include "support/error.h"

namespace skelmar::platform {

// Reads the whole file. Fails when the file is missing, unreadable or not a regular file.
Result<std::string> readWholeFile(const std::string& path);

// Whether the file exists and this process may open it for reading.
bool isReadableFile(const std::string& path);

// Creates the directory and any missing ancestors, owner-only (0700; on Windows they inherit the
// permissions of the directory they are made in). An existing directory is fine.
Status createDirectories(const std::string& path);

// Replaces the content of the file at `path` so that it holds either its old content or `bytes`,
// never an empty or partial file, whatever happens during the call: the bytes go to a temporary
// file in the same directory, are flushed to the disk and renamed over the file. A new file is
// owner-only (0600); an existing file keeps its permissions (on Windows the file takes the
// permissions it inherits from its directory). When `path` is a symbolic link, the file it points
// to is replaced and the link stays. On failure nothing is left behind.
Status replaceFile(const std::string& path, std::string_view bytes);

}  // namespace skelmar::platform
