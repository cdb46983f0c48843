/*
 * Loads the store from its data file and writes it back, joining the text codec to the platform's
 * file functions.
 */
#include "service/store_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/files.h"
#include "service/store_codec.h"

namespace skelmar::service {

Result<std::optional<Store>> loadStore(const std::string& path) {
  struct stat info {};
  // Only a missing file counts as no store. Other stat failures go on to the read, which reports
  // its own error.
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return std::optional<Store>();
  Result<std::string> text = platform::readWholeFile(path);
  if (!text) return text.error();
  Result<Store> store = decodeStore(std::move(*text));
  if (!store) return Error::wrap(path, store.error());
  return std::optional<Store>(std::move(*store));
}

Status saveStore(const std::string& path, const Store& store) {
  return platform::replaceFile(path, encodeStore(store));
}

}  // namespace skelmar::service
