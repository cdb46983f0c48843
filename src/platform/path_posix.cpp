/*
 * Binds the program's path functions to the POSIX rules, under which a backslash is an ordinary
 * character.
 */
#include "platform/path.h"
#include "platform/path_syntax.h"

namespace skelmar::platform {

std::string joinPath(std::initializer_list<std::string_view> elements) {
  return joinPathAs(PathStyle::kPosix, elements);
}

std::string parentPath(std::string_view path) {
  return parentPathAs(PathStyle::kPosix, path);
}

}  // namespace skelmar::platform
