#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skelmar::testing {

// `bytes` as a gzip stream (RFC 1952).
std::string gzipCompress(std::string_view bytes);
// The bytes inside a complete gzip stream, or nothing when `stream` is not one.
std::optional<std::string> gzipDecompress(std::string_view stream);

}  // namespace skelmar::testing
