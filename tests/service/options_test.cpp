// The service's command line, and the secrets it makes and compares.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "service/listen_address.h"
#include "service/options.h"
#include "service/random_token.h"
#include "service/sha256.h"

namespace skelmar::service {
namespace {

// Lets the tests pass arguments as a braced list. The views point at string literals, so they stay
// valid in the result's checks.
Result<CommandLine> parse(std::vector<std::string_view> args) {
  return parseCommandLine(args);
}

TEST(ServiceOptionsTest, ReadsEveryFlagInBothForms) {
  // Mixes a value given as the next argument with one joined by an equals sign.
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
  // Asking for help or the version is a successful parse with a flag set, not an error.
  EXPECT_TRUE(parse({"-h"})->help);
  EXPECT_TRUE(parse({"--version"})->version);
  EXPECT_FALSE(parse({"--port", "1"})->version);
}

TEST(ServiceOptionsTest, RefusesBadArguments) {
  // The port cases lie just outside 0 to 65535 or have trailing text. A flag with an empty value
  // is refused like one with no value at all, and so is a word that is not a flag.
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
    // 32 bytes are 256 bits. At 6 bits a character that takes 43 characters, with no padding.
    EXPECT_EQ(token->size(), 43u);
    EXPECT_EQ(token->find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    seen.insert(*token);
  }
  // The set drops duplicates, so 50 entries mean that no token came twice.
  EXPECT_EQ(seen.size(), 50u);
  Result<std::string> hex = randomHex(8);
  ASSERT_TRUE(hex.ok());
  // Each byte gives two hex digits, so 8 bytes make 16.
  EXPECT_EQ(hex->size(), 16u);
  EXPECT_EQ(hex->find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(ServiceListenAddressTest, OnlyLoopbackAddressesStayOnThisMachine) {
  for (const char* host : {"127.0.0.1", "127.8.9.10", "::1", "localhost", "::ffff:127.0.0.1"}) {
    EXPECT_TRUE(isLoopbackHost(host)) << host;
  }
  for (const char* host : {"0.0.0.0", "::", "192.168.1.4", "10.0.0.1", "128.0.0.1", "::2",
                           "::ffff:10.0.0.1", "example.com", "localhost.example.com", ""}) {
    EXPECT_FALSE(isLoopbackHost(host)) << host;
  }
  EXPECT_NE(wideListenWarning("0.0.0.0").find("0.0.0.0"), std::string::npos);
}

// Known answers of FIPS 180-2; the digests stand in for API key tokens and webhook addresses.
TEST(ServiceTokenTest, Sha256GivesTheStandardDigests) {
  auto hex = [](const std::string& bytes) {
    std::string out;
    // The bytes are read as unsigned because a negative char would index outside the digits. The
    // byte 0xba gives 11 and 10, hence "ba".
    for (unsigned char c : bytes) {
      out += "0123456789abcdef"[c >> 4];
      out += "0123456789abcdef"[c & 15];
    }
    return out;
  };
  EXPECT_EQ(hex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // The explicit length keeps the zero byte in the input; the digest has to cover it instead of
  // stopping there.
  EXPECT_NE(sha256(std::string_view("a\0", 2)), sha256("a"));
}

}  // namespace
}  // namespace skelmar::service
