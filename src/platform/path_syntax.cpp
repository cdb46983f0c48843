#include "platform/path_syntax.h"

#include <vector>

namespace skelmar::platform {
namespace {

char separatorOf(PathStyle style) {
  return style == PathStyle::kWindows ? '\\' : '/';
}

bool isSeparator(PathStyle style, char c) {
  return c == '/' || (style == PathStyle::kWindows && c == '\\');
}

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The length of the volume that begins a Windows path: "C:" or "\\server\share" (0 for none).
std::size_t volumeLength(PathStyle style, std::string_view path) {
  if (style != PathStyle::kWindows) return 0;
  if (path.size() >= 2 && path[1] == ':' && isDriveLetter(path[0])) return 2;
  if (path.size() < 3 || !isSeparator(style, path[0]) || !isSeparator(style, path[1]) ||
      isSeparator(style, path[2]))
    return 0;
  std::size_t server = 2;
  while (server < path.size() && !isSeparator(style, path[server]))
    ++server;
  if (server + 1 >= path.size() || isSeparator(style, path[server + 1])) return 0;  // no share
  std::size_t share = server + 1;
  while (share < path.size() && !isSeparator(style, path[share]))
    ++share;
  return share;
}

// The volume as it is written: every separator in its own style.
std::string volumeText(PathStyle style, std::string_view volume) {
  std::string out(volume);
  for (char& c : out)
    if (isSeparator(style, c)) c = separatorOf(style);
  return out;
}

std::string cleanPath(PathStyle style, std::string_view path) {
  const std::size_t volumeSize = volumeLength(style, path);
  const std::string volume = volumeText(style, path.substr(0, volumeSize));
  const bool share = volumeSize > 2;
  path.remove_prefix(volumeSize);
  const bool rooted = !path.empty() && isSeparator(style, path.front());

  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !isSeparator(style, path[end]))
      ++end;
    std::string_view part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (rooted || share) continue;  // ".." at the root stays at the root
    }
    parts.push_back(part);
  }

  std::string out = volume;
  if (rooted || (share && !parts.empty())) out += separatorOf(style);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separatorOf(style);
    out += parts[i];
  }
  if (out.empty()) return ".";
  if (out == volume && !share) out += '.';  // "C:" alone names the drive's current directory
  return out;
}

// Whether cleanPath gives the POSIX path back as it is: no empty, "." or ".." element and no
// separator at the end, the root alone aside. The common case (a home directory and two names)
// so skips the element list. A Windows path is always cleaned.
bool isCleanPosixPath(PathStyle style, std::string_view path) {
  if (style != PathStyle::kPosix || path.empty()) return false;
  if (path == "/") return true;
  std::size_t pos = path.front() == '/' ? 1 : 0;
  for (;;) {
    const std::size_t end = path.find('/', pos);
    const std::string_view part = path.substr(pos, end == std::string_view::npos ? end : end - pos);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    pos = end + 1;
  }
}

}  // namespace

std::string joinPathAs(PathStyle style, std::initializer_list<std::string_view> elements) {
  std::string joined;
  for (std::string_view e : elements) {
    if (e.empty()) continue;
    if (!joined.empty()) joined += separatorOf(style);
    joined += e;
  }
  if (joined.empty() || isCleanPosixPath(style, joined)) return joined;
  return cleanPath(style, joined);
}

std::string parentPathAs(PathStyle style, std::string_view path) {
  const std::size_t volumeSize = volumeLength(style, path);
  std::size_t last = path.size();
  while (last > volumeSize && !isSeparator(style, path[last - 1]))
    --last;
  if (last == volumeSize) return volumeSize == 0 ? "." : std::string(path.substr(0, volumeSize));
  if (last == volumeSize + 1) return std::string(path.substr(0, last));  // the root
  return std::string(path.substr(0, last - 1));
}

}  // namespace skelmar::platform
