// The service's command line, and the secrets it makes and compares.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "service/options.h"
#include "service/random_token.h"
#include "service/same_token.h"

namespace skelmar::service {
namespace {

Result<CommandLine> parse(std::vector<std::string_view> args) {
  return parseCommandLine(args);
}

TEST(ServiceOptionsTest, ReadsEveryFlagInBothForms) {
  Result<CommandLine> line =
      parse({"--host", "::1", "--port=8080", "--data", "/tmp/d.json", "--api-key=sk_x"});
  ASSERT_TRUE(line.ok()) << line.error().message();
  EXPECT_EQ(line->options.host, "::1");
  EXPECT_EQ(line->options.port, 8080);
  EXPECT_EQ(line->options.dataFile, "/tmp/d.json");
  EXPECT_EQ(line->options.apiKey, "sk_x");
  EXPECT_FALSE(line->help);

  Result<CommandLine> defaults = parse({});
  ASSERT_TRUE(defaults.ok());
  EXPECT_EQ(defaults->options.host, "127.0.0.1");
  EXPECT_EQ(defaults->options.port, 0);
  EXPECT_TRUE(defaults->options.dataFile.empty());
  EXPECT_TRUE(parse({"-h"})->help);
}

TEST(ServiceOptionsTest, RefusesBadArguments) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--port", "-1"},  {"--port", "65536"}, {"--port", "80x"}, {"--port="},
      {"--port"},        {"--data", ""},      {"--host="},       {"--api-key", "has blank"},
      {"--api-key", ""}, {"--verbose"},       {"data.json"}};
  for (const auto& args : cases) {
    Result<CommandLine> line = parse(args);
    EXPECT_FALSE(line.ok()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
}

TEST(ServiceTokenTest, RandomTokensAreUrlSafeAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    Result<std::string> token = randomUrlToken(32);
    ASSERT_TRUE(token.ok());
    EXPECT_EQ(token->size(), 43u);
    EXPECT_EQ(token->find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    seen.insert(*token);
  }
  EXPECT_EQ(seen.size(), 50u);
  Result<std::string> hex = randomHex(8);
  ASSERT_TRUE(hex.ok());
  EXPECT_EQ(hex->size(), 16u);
  EXPECT_EQ(hex->find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(ServiceTokenTest, SameTokenComparesWholeTexts) {
  EXPECT_TRUE(sameToken("sk_abc", "sk_abc"));
  EXPECT_TRUE(sameToken("", ""));
  EXPECT_FALSE(sameToken("sk_abc", "sk_abd"));
  EXPECT_FALSE(sameToken("sk_abc", "sk_ab"));
  EXPECT_FALSE(sameToken("sk_ab", "sk_abc"));
  EXPECT_FALSE(sameToken("", "x"));
  EXPECT_FALSE(sameToken(std::string_view("a\0", 2), "a"));
}

}  // namespace
}  // namespace skelmar::service
