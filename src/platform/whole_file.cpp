/*
 * Reads a file through a caller's read function into one growing string, checking the limit
 * against the stated size and again after each read.
 */
#include "platform/whole_file.h"

#include <algorithm>
#include <limits>

namespace skelmar::platform::detail {

Result<std::string> readOpenFile(const std::string& path, std::uint64_t size, std::uint64_t limit,
                                 bool* tooLarge, const ReadSome& readSome) {
  if (tooLarge != nullptr) *tooLarge = false;
  const auto tooLargeError = [&] {
    if (tooLarge != nullptr) *tooLarge = true;
    return Error("read " + path + ": file too large (more than " + std::to_string(limit) +
                 " bytes)");
  };
  if (size > limit) return tooLargeError();
  // For a size of 100 the buffer has 101 bytes, so the read that finds the end still has room.
  std::string content(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t used = 0;
  // At the largest value, limit + 1 would wrap to 0.
  const std::uint64_t most = limit < std::numeric_limits<std::uint64_t>::max() ? limit + 1 : limit;
  for (;;) {
    // With size 0 and limit 10 the buffer grows 1, 2, 4, 8, 11; an eleventh byte proves the file
    // too large.
    if (used == content.size())
      content.resize(static_cast<std::size_t>(std::min<std::uint64_t>(2 * content.size(), most)));
    Result<std::size_t> n = readSome(content.data() + used, content.size() - used);
    if (!n) return n.error();
    if (n.value() == 0) {
      content.resize(used);
      return content;
    }
    used += n.value();
    if (used > limit) return tooLargeError();
  }
}

Error notRegularFile(std::string_view op, std::string_view path) {
  return Error(std::string(op) + " " + std::string(path) + ": not a regular file");
}

}  // namespace skelmar::platform::detail
