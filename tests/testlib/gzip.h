#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skelmar::testlib {

// `bytes` as a gzip stream (RFC 1952).
std::string gzipCompress(std::string_view bytes);
// A gzip stream that never ends: `head` once, then `piece` as often as one likes; the head and
// each piece inflate to one copy of the bytes given. Each piece ends in a full flush, so that
// none refers back into the one before.
struct EndlessGzip {
  std::string head, piece;
};
EndlessGzip endlessGzip(std::string_view bytes);
// The bytes inside a complete gzip stream, or nothing when `stream` is not one.
std::optional<std::string> gzipDecompress(std::string_view stream);

}  // namespace skelmar::testlib
