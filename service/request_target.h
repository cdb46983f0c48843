#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/error.h"

namespace skelmar::service {

// A request's target as it arrived ("/v1/messages?limit=5"), split and percent-decoded: the path
// segments (a TID may hold any byte, "/" included, once decoded) and the query parameters in
// their order. '+' is a plus sign, not a blank: the client encodes a blank as %20.
struct RequestTarget {
  std::vector<std::string> segments;  // "/v1/apps/" gives "v1", "apps", ""
  std::vector<std::pair<std::string, std::string>> query;

  // The value of the first parameter of that name; null when there is none.
  const std::string* param(std::string_view name) const;
};

// Fails on a target that does not begin with '/' and on a '%' not followed by two hex digits.
Result<RequestTarget> parseRequestTarget(std::string_view target);

}  // namespace skelmar::service
