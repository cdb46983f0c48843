#include "api/url_reference.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar::api {
namespace {

// The reference read against `base`, as the request would be written; the error message when it
// is no URL.
std::string resolved(const std::string& base, const std::string& reference) {
  Result<Url> from = parseUrl(base);
  EXPECT_TRUE(from.ok()) << base;
  if (!from) return {};
  Result<Url> to = resolveReference(*from, reference);
  return to ? requestUrl(*to) : "error: " + to.error().message();
}

struct Case {
  std::string reference, target;
};

TEST(UrlReference, ResolvesTheReferencesOfTheStandard) {
  // The examples RFC 3986 gives in section 5.4. A URL with an authority and no path is written
  // with the path "/", as a request sends it.
  const Case cases[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g/"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q"},
      {"g#s", "http://a/b/c/g"},
      {"g?y#s", "http://a/b/c/g?y"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g"},
      {"g#s/../x", "http://a/b/c/g"},
      {"http:g", "http:g"},
      {"http://x/a/./b/../c?q#f", "http://x/a/c?q"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolved("http://a/b/c/d;p?q", c.reference), c.target) << c.reference;
}

TEST(UrlReference, EscapesWhatTheReferenceLeavesBareInUpperCase) {
  const Case cases[] = {
      // A Latin-1 "é", a UTF-8 one, a blank in the path and in the query.
      {"/\xE9", "http://h:8/%E9"},
      {"caf\xC3\xA9", "http://h:8/dir/caf%C3%A9"},
      {"/a b?c d\xE9", "http://h:8/a%20b?c%20d%E9"},
      {"//other/\xE9", "http://other/%E9"},
      {"https://other/x\xE9?\xE9", "https://other/x%E9?%E9"},
      // Escapes as written stay as written.
      {"/%e9?%e9", "http://h:8/%e9?%e9"},
      {"/a%2Fb", "http://h:8/a%2Fb"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolved("http://h:8/dir/start", c.reference), c.target) << c.reference;
}

TEST(UrlReference, KeepsTheBaseAuthorityOnlyForAReferenceWithout) {
  EXPECT_EQ(resolved("http://a@b:c@h/dir/x", "y"), "http://a%40b:c@h/dir/y");
  EXPECT_EQ(resolved("http://u:p@h/dir/x", "//other/y"), "http://other/y");
  EXPECT_EQ(resolved("http://u:p@[::1]:81/x", "?q"), "http://u:p@[::1]:81/x?q");
  EXPECT_EQ(resolved("http://h", "x"), "http://h/x");
}

TEST(UrlReference, AReferenceThatIsNoUrlFails) {
  EXPECT_EQ(resolved("http://h/", "/a%zz"), "error: parse \"/a%zz\": invalid URL escape \"%zz\"");
  EXPECT_EQ(resolved("http://h/", "http://exa mple/"),
            "error: parse \"http://exa mple/\": invalid character \" \" in host name");
}

TEST(UrlReference, RemovesDotSegments) {
  const Case cases[] = {
      {"/a/b/c/./../../g", "/a/g"}, {"mid/content=5/../6", "mid/6"},
      {"/..", "/"},                 {"/a/..", "/"},
      {"/a/.", "/a/"},              {"/a//../b", "/a/b"},
      {"/%2E%2E/x", "/%2E%2E/x"},   {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(removeDotSegments(c.reference), c.target) << c.reference;
}

}  // namespace
}  // namespace skelmar::api
