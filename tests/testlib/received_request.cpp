/*
 * Cuts the path out of a request-target.
 */
#include "testlib/received_request.h"

namespace skelmar::testlib {

std::string_view targetPath(std::string_view target) {
  std::size_t scheme = target.find("://");
  // A target starting with a slash skips this branch, since its query may itself contain "://".
  if (!target.empty() && target.front() != '/' && scheme != std::string_view::npos) {
    std::size_t pathStart = target.find_first_of("/?", scheme + 3);
    if (pathStart == std::string_view::npos || target[pathStart] == '?') return "/";
    target.remove_prefix(pathStart);
  }
  return target.substr(0, target.find('?'));
}

}  // namespace skelmar::testlib
