/*
 * Pins down the text format of the configuration through decodeConfig and encodeConfig alone, with
 * no file touched. Tables of JSON texts run through the decoder, some giving the two fields and
 * others an error message, matched first in part and then exactly with its position. The encoder
 * is compared byte for byte, then its output goes back through the decoder. The cases share no
 * state, so a row can be added or moved freely.
 */
#include <gtest/gtest.h>

#include "config/config.h"

namespace skelmar::config {
namespace {

TEST(ConfigCodec, ReadsTheTwoMembersByTheirRules) {
  struct Case {
    const char* text;
    // Expected fields. An empty url for {} means the decoder itself fills in no default base URL.
    std::string key, url;
  } cases[] = {
      {"null", "", ""},
      {" \t\r\n{}\n", "", ""},
      {R"({"api_key":"k","base_url":"https://x"})", "k", "https://x"},
      {R"({"API_KEY":"upper"})", "upper", ""},
      {R"({"Base_Url":"mixed"})", "", "mixed"},
      {R"({"api_key":"a","API_KEY":"b"})", "b", ""},  // the later member wins
      {R"({"API_KEY":"b","api_key":"a"})", "a", ""},
      {R"({"api_\u212aey":"kelvin"})", "kelvin", ""},  // Kelvin sign folds with k
      {R"({"ba\u017fe_url":"long s"})", "", "long s"},
      {R"({"api_key":null,"base_url":null})", "", ""},
      {R"({"api_key":"kept","api_key":null})", "kept", ""},  // null leaves the field alone
      {R"({"other":[1,{"api_key":"nested"}],"n":2,"api_key":"k"})", "k", ""},
      {R"({"api_key":"a\u0026b \ud800 \u00e9"})", "a&b \xEF\xBF\xBD \xC3\xA9", ""},
      {"{\"api_key\":\"\xff\"}", "\xEF\xBF\xBD", ""},
      {R"({"api_keys":"no","apikey":"no","api_key ":"no"})", "", ""},
  };
  for (const Case& c : cases) {
    Result<Config> got = decodeConfig(c.text);
    // Must stop the test on failure, since the next lines reach into the result with ->.
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.error().message();
    EXPECT_EQ(got->APIKey, c.key) << c.text;
    EXPECT_EQ(got->BaseURL, c.url) << c.text;
  }
}

// The whole text is checked for syntax before a wrong kind is reported: in {"api_key":123,} the
// number is already wrong, yet the message is about the '}' after the comma.
TEST(ConfigCodec, RejectsWhatIsNotAnObjectOfStrings) {
  struct Case {
    std::string text;
    std::string messagePart;
  } cases[] = {
      {"", "unexpected end"},
      {"   ", "unexpected end"},
      {"\xEF\xBB\xBF{}", "invalid character"},
      {"{} x", "after top-level value"},
      {"{\"api_key\":\"a\"", "unexpected end"},
      {"[]", "cannot decode array"},
      {"\"text\"", "cannot decode string"},
      {"true", "cannot decode bool"},
      {"1", "cannot decode number"},
      {R"({"api_key":123})", "cannot decode number into field api_key"},
      {R"({"API_KEY":true})", "cannot decode bool into field api_key"},
      {R"({"base_url":{}})", "cannot decode object into field base_url"},
      {R"({"base_url":["x"]})", "cannot decode array into field base_url"},
      // A syntax fault later in the text wins over a wrong kind earlier.
      {R"({"api_key":123,})", "invalid character '}'"},
  };
  for (const Case& c : cases) {
    Result<Config> got = decodeConfig(c.text);
    ASSERT_FALSE(got.ok()) << c.text;
    EXPECT_NE(got.error().message().find(c.messagePart), std::string::npos)
        << c.text << " gave: " << got.error().message();
  }
}

// A syntax fault is followed by its line and column: lines end at line feeds (a carriage return
// is a character of its line), columns count characters, not bytes. A value of the wrong kind
// names its field instead.
TEST(ConfigCodec, SyntaxFaultsSayLineAndColumn) {
  struct Case {
    std::string text;
    // Compared whole. In the third row the last line is two spaces, then tru in columns 3 to 5, so
    // the space that breaks the literal is column 6. Each invalid \xff byte counts as one column,
    // and an unexpected end is placed one past the last character.
    std::string message;
  } cases[] = {
      {"", "unexpected end of JSON input (line 1, column 1)"},
      {"{} x", "invalid character 'x' after top-level value (line 1, column 4)"},
      {"{\r\n\"a\":\r\n  tru }",
       "invalid character ' ' in literal true (expecting 'e') (line 3, column 6)"},
      {"{\"\u00e9\u00e9\":1\n\n,,}",
       "invalid character ',' looking for beginning of object key string (line 3, column 2)"},
      {"{\"k\":\"\xff\xff\" 1}",
       "invalid character '1' after object key:value pair (line 1, column 11)"},
      {"{\"api_key\":\n\"a", "unexpected end of JSON input (line 2, column 3)"},
      {"{\n\"api_key\": 123}", "cannot decode number into field api_key of type string"},
  };
  for (const Case& c : cases) {
    Result<Config> got = decodeConfig(c.text);
    ASSERT_FALSE(got.ok()) << c.text;
    EXPECT_EQ(got.error().message(), c.message) << c.text;
  }
}

TEST(ConfigCodec, WritesFourLinesWithJsonStrings) {
  EXPECT_EQ(encodeConfig({"", ""}), "{\n  \"api_key\": \"\",\n  \"base_url\": \"\"\n}");
  EXPECT_EQ(encodeConfig({"k\"\\\n<>", "https://x/?a=1&b=2\xe2\x80\xa8\xff"}),
            "{\n  \"api_key\": \"k\\\"\\\\\\n\\u003c\\u003e\",\n"
            "  \"base_url\": \"https://x/?a=1\\u0026b=2\\u2028\\ufffd\"\n}");
}

TEST(ConfigCodec, WrittenTextReadsBack) {
  // A control character and a two-byte character, both valid UTF-8, which the round trip must
  // return unchanged.
  const Config original{"key with \x01 and \xc3\xa9", "https://example.com/a?b=<c>&d"};
  Result<Config> back = decodeConfig(encodeConfig(original));
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(back->APIKey, original.APIKey);
  EXPECT_EQ(back->BaseURL, original.BaseURL);
}

}  // namespace
}  // namespace skelmar::config
