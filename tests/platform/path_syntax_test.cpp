/*
 * Checks joining and parent lookup on path text for POSIX and Windows rules. The style is passed
 * as an argument, so both sets of rules are tested on any system; only the last test uses the
 * native functions. Joining also cleans the result, while taking a parent leaves the separators as
 * they were written.
 */
#include "platform/path_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"

namespace skelmar::platform {
namespace {

struct JoinCase {
  std::vector<std::string_view> elements;
  std::string joined;
};

// The elements go to joinPathAs() as a braced list, whose length is fixed where it is written, so
// each count needs its own call. A case with no elements or more than three fails the test instead
// of passing unchecked.
std::string join(PathStyle style, const std::vector<std::string_view>& e) {
  switch (e.size()) {
    case 1:
      return joinPathAs(style, {e[0]});
    case 2:
      return joinPathAs(style, {e[0], e[1]});
    case 3:
      return joinPathAs(style, {e[0], e[1], e[2]});
    default:
      ADD_FAILURE() << "unexpected element count";
      return {};
  }
}

TEST(PathSyntax, PosixJoinCleans) {
  // A ".." removes the element before it: in "a", "..", ".." the first removes "a" and the second,
  // with nothing left to remove, stays. After the root it is dropped, so "/", "..", "etc" gives
  // "/etc". Empty elements add no separator, and all empty ones give an empty path, not ".".
  const std::vector<JoinCase> cases = {
      {{"/home/ana", ".skelmar", "config.json"}, "/home/ana/.skelmar/config.json"},
      {{"/home/ana/", ".skelmar", "config.json"}, "/home/ana/.skelmar/config.json"},
      {{"//home//ana//", "./.skelmar", "config.json"}, "/home/ana/.skelmar/config.json"},
      {{"/home/ana/../bo", "config.json"}, "/home/bo/config.json"},
      {{"/", "..", "etc"}, "/etc"},
      {{"a", "..", ".."}, ".."},
      {{"a", ".", ""}, "a"},
      {{"", "", ""}, ""},
      {{"a\\b", "c"}, "a\\b/c"},  // a backslash is an ordinary character here
      {{"C:", "x"}, "C:/x"},
      {{"home", "ana"}, "home/ana"},  // clean already, and kept as it is
      {{"/"}, "/"},
      {{"/", "x"}, "/x"},
      {{"..", "x"}, "../x"},
      {{"a/..b", "c."}, "a/..b/c."},
      {{"a", "b/."}, "a/b"},
      {{"a", "./b"}, "a/b"},
      {{"/a/"}, "/a"},
  };
  for (const JoinCase& c : cases)
    EXPECT_EQ(join(PathStyle::kPosix, c.elements), c.joined);
}

TEST(PathSyntax, WindowsJoinCleansAndAcceptsBothSeparators) {
  // What counts as the root decides how far ".." can go: "C:\" and "\\srv\home" are never
  // shortened, but "C:x" has a drive without a root, so removing x leaves "C:.".
  const std::vector<JoinCase> cases = {
      {{"C:\\Users\\Ana", ".skelmar", "config.json"}, "C:\\Users\\Ana\\.skelmar\\config.json"},
      {{"C:\\Users\\Ana\\", ".skelmar", "config.json"}, "C:\\Users\\Ana\\.skelmar\\config.json"},
      {{"C:/Users/Ana/", ".skelmar", "config.json"}, "C:\\Users\\Ana\\.skelmar\\config.json"},
      {{"C:\\\\Users\\.\\Ana", "..", "Bo"}, "C:\\Users\\Bo"},
      {{"C:\\", "..", "x"}, "C:\\x"},  // ".." stays at the drive's root
      {{"C:", "x"}, "C:\\x"},
      {{"C:x", ".."}, "C:."},  // relative to the drive's current directory
      {{"C:..", "x"}, "C:..\\x"},
      {{"\\\\srv\\home\\ana", ".skelmar"}, "\\\\srv\\home\\ana\\.skelmar"},
      {{"//srv/home/", "..", "x"}, "\\\\srv\\home\\x"},  // nor above a share
      {{"\\\\srv\\home"}, "\\\\srv\\home"},
      {{"\\\\?\\C:\\Users", "ana"}, "\\\\?\\C:\\Users\\ana"},
      {{"\\Users", "ana"}, "\\Users\\ana"},
      {{"\\\\srv", "x"}, "\\\\srv\\x"},
      {{"\\\\srv\\"}, "\\srv"},  // no share: a rooted path
      {{"a", "..", ".."}, ".."},
      {{".", "."}, "."},
      {{"Z:\\tmp\\Ünïcödé", "cfg"}, "Z:\\tmp\\Ünïcödé\\cfg"},
  };
  for (const JoinCase& c : cases)
    EXPECT_EQ(join(PathStyle::kWindows, c.elements), c.joined);
}

TEST(PathSyntax, ParentOfEachStyle) {
  struct Case {
    PathStyle style;
    std::string_view path;
    std::string parent;
  };
  // A root is its own parent, so a loop that climbs the parents must stop when the path no longer
  // changes. A bare relative name has the parent ".". "C:/Users/Ana" gives "C:/Users" with its
  // slash kept, where a join would write a backslash.
  const std::vector<Case> cases = {
      {PathStyle::kPosix, "/home/ana/.skelmar/config.json", "/home/ana/.skelmar"},
      {PathStyle::kPosix, "/config.json", "/"},
      {PathStyle::kPosix, ".skelmar", "."},
      {PathStyle::kPosix, "a\\b", "."},
      {PathStyle::kWindows, "C:\\Users\\Ana\\.skelmar\\config.json", "C:\\Users\\Ana\\.skelmar"},
      {PathStyle::kWindows, "C:/Users/Ana", "C:/Users"},
      {PathStyle::kWindows, "C:\\Users", "C:\\"},
      {PathStyle::kWindows, "C:\\", "C:\\"},
      {PathStyle::kWindows, "C:x", "C:"},
      {PathStyle::kWindows, "\\\\srv\\home\\x", "\\\\srv\\home\\"},
      {PathStyle::kWindows, "\\\\srv\\home", "\\\\srv\\home"},
      {PathStyle::kWindows, "\\x", "\\"},
      {PathStyle::kWindows, ".skelmar", "."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parentPathAs(c.style, c.path), c.parent) << c.path;
}

TEST(PathSyntax, NativeRulesAreThisSystems) {
#ifdef _WIN32
  EXPECT_EQ(joinPath({"C:\\Users\\Ana\\", ".skelmar"}), "C:\\Users\\Ana\\.skelmar");
#else
  EXPECT_EQ(joinPath({"/home/ana/", ".skelmar"}), "/home/ana/.skelmar");
  EXPECT_EQ(parentPath("/home/ana/.skelmar"), "/home/ana");
#endif
}

}  // namespace
}  // namespace skelmar::platform
