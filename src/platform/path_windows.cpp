/*
 * Binds the program's path functions to the Windows rules, which recognise drives and shares and
 * join with '\'.
 */
#include "platform/path.h"
#include "platform/path_syntax.h"

namespace skelmar::platform {

std::string joinPath(std::initializer_list<std::string_view> elements) {
  return joinPathAs(PathStyle::kWindows, elements);
}

std::string parentPath(std::string_view path) {
  return parentPathAs(PathStyle::kWindows, path);
}

}  // namespace skelmar::platform
