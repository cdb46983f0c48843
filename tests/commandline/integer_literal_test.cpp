/*
 * Feeds tables of words to the integer and switch parsers and checks the value of the accepted
 * ones and the exact message of the refused ones. In each loop the result is tested for success
 * first, because only then is it known whether a value or an error may be read. The messages
 * matter to the letter, since flag errors repeat them to the user.
 */
#include "commandline/integer_literal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace skelmar::commandline {
namespace {

// The prefix picks the base, and a bare leading zero means octal, so "010" is 8. An underscore may
// stand between digits or right after a prefix, as in "0x_1". Both ends of the 64-bit signed range
// are accepted.
TEST(CommandlineIntegerLiteral, AcceptedLiterals) {
  const std::pair<std::string, std::int64_t> cases[] = {
      {"0x10", 16},
      {"0X1f", 31},
      {"010", 8},
      {"0o10", 8},
      {"0O17", 15},
      {"0b10", 2},
      {"0B11", 3},
      {"1_000", 1000},
      {"0x_1", 1},
      {"0_7", 7},
      {"-5", -5},
      {"+5", 5},
      {"0", 0},
      {"-0", 0},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"0x7fff_ffff_ffff_ffff", std::numeric_limits<std::int64_t>::max()},
      {"-0b1", -1},
  };
  for (const auto& [text, want] : cases) {
    Result<std::int64_t> got = parseIntegerLiteral(text);
    // Ends the test on a refusal, before the value that would not exist is read.
    ASSERT_TRUE(got.ok()) << text << ": " << got.error().message();
    EXPECT_EQ(*got, want) << text;
  }
}

// "08" fails because the leading zero makes it octal, which has no digit 8. The last row is above
// the signed maximum and still gives a syntax error, so that limit is applied only after all
// characters are read.
TEST(CommandlineIntegerLiteral, RejectedLiteralsQuoteTheValue) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "parsing \"abc\": invalid syntax"},
      {"5x", "parsing \"5x\": invalid syntax"},
      {"1__0", "parsing \"1__0\": invalid syntax"},
      {"_1", "parsing \"_1\": invalid syntax"},
      {"1_", "parsing \"1_\": invalid syntax"},
      {"", "parsing \"\": invalid syntax"},
      {"+", "parsing \"+\": invalid syntax"},
      {"--5", "parsing \"--5\": invalid syntax"},
      {"+-5", "parsing \"+-5\": invalid syntax"},
      {"08", "parsing \"08\": invalid syntax"},
      {"0x", "parsing \"0x\": invalid syntax"},
      {"0b2", "parsing \"0b2\": invalid syntax"},
      {"0xg", "parsing \"0xg\": invalid syntax"},
      {" 5", "parsing \" 5\": invalid syntax"},
      {"1.5", "parsing \"1.5\": invalid syntax"},
      {"5\n", "parsing \"5\\n\": invalid syntax"},
      {"9223372036854775808", "parsing \"9223372036854775808\": value out of range"},
      {"-9223372036854775809", "parsing \"-9223372036854775809\": value out of range"},
      {"18446744073709551616", "parsing \"18446744073709551616\": value out of range"},
      {"0x1_0000_0000_0000_0000", "parsing \"0x1_0000_0000_0000_0000\": value out of range"},
      // The overflow is noticed before the bad character is reached.
      {"99999999999999999999x", "parsing \"99999999999999999999x\": value out of range"},
      // Short enough to reach the bad character first.
      {"9223372036854775808x", "parsing \"9223372036854775808x\": invalid syntax"},
  };
  for (const auto& [text, want] : cases) {
    Result<std::int64_t> got = parseIntegerLiteral(text);
    // The value is printed only when the assertion fails, which is just when there is one.
    ASSERT_FALSE(got.ok()) << text << " gave " << *got;
    EXPECT_EQ(got.error().message(), want);
  }
}

// The spellings are a fixed list, not a comparison without case: "tRUE" is refused although
// "true", "True" and "TRUE" pass.
TEST(CommandlineIntegerLiteral, SwitchWords) {
  for (const char* yes : {"1", "t", "T", "true", "TRUE", "True"}) {
    Result<bool> got = parseSwitchLiteral(yes);
    ASSERT_TRUE(got.ok()) << yes;
    EXPECT_TRUE(*got) << yes;
  }
  for (const char* no : {"0", "f", "F", "false", "FALSE", "False"}) {
    Result<bool> got = parseSwitchLiteral(no);
    ASSERT_TRUE(got.ok()) << no;
    EXPECT_FALSE(*got) << no;
  }
  // The empty word is refused as well, not read as false.
  for (const char* bad : {"", "yes", "tRUE", "2"}) {
    Result<bool> got = parseSwitchLiteral(bad);
    ASSERT_FALSE(got.ok()) << bad;
    EXPECT_EQ(got.error().message(),
              "strconv.ParseBool: parsing \"" + std::string(bad) + "\": invalid syntax");
  }
}

}  // namespace
}  // namespace skelmar::commandline
