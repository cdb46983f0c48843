/*
 * Checks the fallback between variable names on a map, and the difference between unset and empty
 * on the real process environment.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

namespace skelmar::platform {
namespace {

TEST(Environment, FirstNonEmptySkipsUnsetAndEmptyVariables) {
  MapEnvironment env{{"HTTP_PROXY", ""}, {"http_proxy", "http://lower:1"}};
  EXPECT_EQ(firstNonEmpty(env, {"HTTP_PROXY", "http_proxy"}), "http://lower:1");
  // Once the first name has a value it wins, although the second is still set.
  env.set("HTTP_PROXY", "http://upper:1");
  EXPECT_EQ(firstNonEmpty(env, {"HTTP_PROXY", "http_proxy"}), "http://upper:1");
  EXPECT_EQ(firstNonEmpty(env, {"NO_PROXY", "no_proxy"}), "");
}

TEST(Environment, ProcessEnvironmentTellsUnsetFromEmpty) {
  ::setenv("SKELMAR_TEST_EMPTY", "", 1);
  ::unsetenv("SKELMAR_TEST_UNSET");
  // The variables set above stay changed for the whole test process.
  ProcessEnvironment env;
  EXPECT_EQ(env.get("SKELMAR_TEST_EMPTY"), std::optional<std::string>(""));
  EXPECT_EQ(env.get("SKELMAR_TEST_UNSET"), std::nullopt);
}

}  // namespace
}  // namespace skelmar::platform
