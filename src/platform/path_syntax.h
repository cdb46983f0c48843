#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace skelmar::platform {

// The path rules of both families of systems as plain functions, so that each can be used and
// tested on any system; path.h gives the rules of the system the program runs on.
//
// POSIX: '/' separates, a leading '/' is the root.
// Windows: '\' and '/' both separate and '\' is written; a path may begin with a volume, either a
// drive ("C:") or a share ("\\server\share", which also covers "\\?\C:" and "\\.\pipe"), and is
// rooted when a separator follows the volume (a share is always rooted). ".." never climbs above
// the volume's root.
enum class PathStyle { kPosix, kWindows };

// joinPath and parentPath of path.h, under the rules of `style`.
std::string joinPathAs(PathStyle style, std::initializer_list<std::string_view> elements);
std::string parentPathAs(PathStyle style, std::string_view path);

}  // namespace skelmar::platform
