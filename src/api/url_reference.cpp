#include "api/url_reference.h"

namespace skelmar::api {
namespace {

// The text of a URL with an authority, from its parts as written, without a fragment.
std::string withAuthority(const Url& authority, std::string_view rawPath, const Url& query) {
  std::string text = schemeAndAuthority(authority);
  text += rawPath;
  if (query.hasQuery) {
    text += '?';
    text += query.rawQuery;
  }
  return text;
}

// The folder of the base's path, up to and including its last '/', with the reference's path.
std::string merged(const Url& base, std::string_view path) {
  if (base.rawPath.empty()) return "/" + std::string(path);
  const std::size_t slash = base.rawPath.rfind('/');
  if (slash == std::string::npos) return std::string(path);
  return base.rawPath.substr(0, slash + 1) + std::string(path);
}

}  // namespace

std::string removeDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./") || in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      const std::size_t slash = out.rfind('/');
      out.resize(slash == std::string::npos ? 0 : slash);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      const std::size_t end = in.find('/', 1);
      out += in.substr(0, end);
      in.remove_prefix(end == std::string_view::npos ? in.size() : end);
    }
  }
  return out;
}

Result<Url> resolveReference(const Url& base, std::string_view reference) {
  Result<Url> ref = parseUrl(reference);
  if (!ref) return ref;
  if (ref->scheme.empty() && reference.starts_with("//")) {
    ref = parseUrl(base.scheme + ":" + std::string(reference));
    if (!ref) return ref;
  }
  if (!ref->scheme.empty()) {
    // Only a URL with an authority has a path to tidy.
    if (!ref->opaque.empty() || (ref->host.empty() && !ref->hasUserinfo)) {
      ref->fragment.clear();
      return ref;
    }
    return parseUrl(withAuthority(*ref, removeDotSegments(ref->rawPath), *ref));
  }
  if (ref->rawPath.empty())
    return parseUrl(withAuthority(base, base.rawPath, ref->hasQuery ? *ref : base));
  const std::string path = ref->rawPath[0] == '/' ? ref->rawPath : merged(base, ref->rawPath);
  return parseUrl(withAuthority(base, removeDotSegments(path), *ref));
}

}  // namespace skelmar::api
