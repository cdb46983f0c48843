#pragma once

#include <string>
#include <string_view>

#include "api/url.h"
#include "support/error.h"

namespace skelmar::api {

// The URL a reference leads to when read against `base`, the URL it was found at (a redirect's
// Location against the URL that answered): a reference with a scheme stands alone, one that
// begins with "//" takes the base's scheme, and a path is taken from the base's folder, with "."
// and ".." segments resolved as RFC 3986 (section 5.2) reads them. The reference is taken as
// written: its escapes stay as they are, and bytes that need escaping (non-ASCII, blanks) are
// escaped only when the URL is written (requestUrl). The result has no fragment. Fails as
// parseUrl does on a reference that is no URL.
Result<Url> resolveReference(const Url& base, std::string_view reference);

// A path with its "." and ".." segments taken out (RFC 3986, section 5.2.4).
std::string removeDotSegments(std::string_view path);

}  // namespace skelmar::api
