#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "support/error.h"

// What readWholeFile does the same on every system, once the system has opened the file.
namespace skelmar::platform::detail {

// One read of the open file into [into, into + room): the bytes read, 0 at its end.
using ReadSome = std::function<Result<std::size_t>(char* into, std::size_t room)>;

// Reads an open regular file of `size` bytes (0 when the system does not tell) that may hold at
// most `limit`: refused from its size when that is larger, else read straight into the string
// (one byte more than its size, so that the end shows at once; a buffer on the stack would be
// probed page by page on every run), never more than one byte past the limit of a file that
// grows meanwhile. `tooLarge`, when given, is set for that failure and cleared otherwise.
Result<std::string> readOpenFile(const std::string& path, std::uint64_t size, std::uint64_t limit,
                                 bool* tooLarge, const ReadSome& readSome);

// "OP PATH: not a regular file".
Error notRegularFile(std::string_view op, std::string_view path);

}  // namespace skelmar::platform::detail
