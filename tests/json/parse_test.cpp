/*
 * Feeds JSON texts to parse and checks either the values of the resulting Document or the exact
 * error message. Results are read through root() and the accessors of Value, or written back as
 * text by valueText where a whole tree is compared. The tables go from well-formed values, strings
 * and numbers to range errors, syntax errors and the nesting limit. The last tests turn to what
 * callers rely on afterwards: values that outlive a move of their document, neutral results for
 * the wrong kind, and lookups by key.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "json/document.h"
#include "testlib/json_value_text.h"

namespace skelmar::json {
namespace {

using testlib::valueText;

// The expected text is compact and has its members in key order, so one comparison covers
// decoding, sorting and the removal of repeated keys.
TEST(JsonParse, DecodesValuesOfEveryKind) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"null", "null"},
      {" \t\r\ntrue\n\r\t ", "true"},
      {"false", "false"},
      {"[]", "[]"},
      {"{}", "{}"},
      {"[ 1 , [ 2 , [ ] ] , { } , \"s\" ]", R"([1,[2,[]],{},"s"])"},
      {R"({"b":1,"a":[true,null],"c":{"y":"2","x":false}})",
       R"({"a":[true,null],"b":1,"c":{"x":false,"y":"2"}})"},
      // A repeated key: the later member wins, wherever it stands.
      {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
      {R"({"k":[1],"k":{"z":0},"k":"last","j":null})", R"({"j":null,"k":"last"})"},
      {R"({"k":"first","k":{"z":0,"z":1}})", R"({"k":{"z":1}})"},
      // Keys sort by unsigned bytes: 'A' < 'a' < 'z' < U+00E9 (0xC3 0xA9) < U+10000 (0xF0 ...).
      {"{\"\xc3\xa9\":1,\"z\":2,\"A\":3,\"\\ud800\\udc00\":4,\"a\":5,\"\":6}",
       "{\"\":6,\"A\":3,\"a\":5,\"z\":2,\"\xc3\xa9\":1,\"\xf0\x90\x80\x80\":4}"},
      // Keys with escapes compare by their decoded bytes.
      {R"({"b":1,"\u0061":2})", R"({"a":2,"b":1})"},
      {R"([{"a":{"b":[{"c":[]}]}}])", R"([{"a":{"b":[{"c":[]}]}}])"},
  };
  for (Case& c : cases) {
    Result<Document> doc = parse(c.in);
    // An ASSERT, since the next line reads the document, which a failed result does not have. It
    // ends the whole test, so later cases are not tried.
    ASSERT_TRUE(doc.ok()) << c.in << ": " << doc.error().message();
    EXPECT_EQ(valueText(doc->root()), c.out) << c.in;
  }
}

// The text holds 200 members, k1099 down to k1000 and then the same again, and has to come out as
// 100 in ascending order.
TEST(JsonParse, SortsAndDeduplicatesLargeObjects) {
  // Enough members to leave the small-object path; keys descending, each one twice.
  std::string text = "{";
  for (int round = 0; round < 2; ++round) {
    for (int i = 99; i >= 0; --i) {
      // The text is one character long only before the first member, so this puts a comma between
      // members but not after the brace.
      if (text.size() > 1) text += ',';
      // Starting at 1000 gives all keys the same length, so byte order is also number order. The
      // first round writes the values 0 to 99, the second 1000 to 1099, which tells the two apart.
      text += "\"k" + std::to_string(1000 + i) + "\":" + std::to_string(round * 1000 + i);
    }
  }
  text += '}';
  Result<Document> doc = parse(text);
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  auto members = doc->root().members();
  ASSERT_EQ(members.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(members[i].key, "k" + std::to_string(1000 + i));
    // Only the second round's value fits: k1005 was written with 5 first and with 1005 later.
    EXPECT_EQ(members[i].value.number(), 1000 + i);
  }
}

// Bad text inside a string is never an error here: a lone surrogate escape or an invalid byte
// becomes U+FFFD and the characters after it are kept.
TEST(JsonParse, ResolvesEscapesAndReplacesInvalidUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {R"("")", ""},
      {R"("plain text")", "plain text"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC\u0000")", std::string("A\u00e9\u20ac\0", 7)},
      {R"("\ud83d\ude00 \uDBFF\uDFFF")", "\U0001F600 \U0010FFFF"},
      // Halves of surrogate pairs that are not part of a pair: each reads as U+FFFD and the
      // next escape is read on its own.
      {R"("\ud800\u0041")", "\uFFFDA"},
      {R"("\ud800\ud800\udc00")", "\uFFFD\U00010000"},
      {R"("\udc00\ud800")", "\uFFFD\uFFFD"},
      {R"("\udc00\udc00")", "\uFFFD\uFFFD"},
      {R"("\ud800")", "\uFFFD"},
      {R"("\ud800x\udfff")", "\uFFFDx\uFFFD"},
      {R"("\ud800\n")", "\uFFFD\n"},
      {R"("\ud800\\udc00")", "\uFFFD\\udc00"},
      // Raw bytes: valid UTF-8 stays, DEL stays; one U+FFFD per byte that begins no valid
      // sequence (stray continuation, overlong, encoded surrogate, above U+10FFFF, cut off).
      {"\"\x7f \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbd\"",
       "\x7f \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbd"},
      {"\"\xff\"", "\uFFFD"},
      {"\"a\x80"
       "b\"",
       "a\uFFFDb"},
      {"\"\xc0\xaf\"", "\uFFFD\uFFFD"},
      {"\"\xe0\x80\xaf\"", "\uFFFD\uFFFD\uFFFD"},
      {"\"\xed\xa0\x80\"", "\uFFFD\uFFFD\uFFFD"},
      {"\"\xf4\x90\x80\x80\"", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\"\xe2\x82\"", "\uFFFD\uFFFD"},
      {"\"\xf0\x9f\x98\"", "\uFFFD\uFFFD\uFFFD"},
      {"\"\xc3(\"", "\uFFFD("},
      // Escapes and invalid bytes mixed, past the first eight-byte block.
      {"\"0123456789\\t\xff\xc3\xa9\\u00e9abcdefgh\xc3\"",
       "0123456789\t\uFFFD\u00e9\u00e9abcdefgh\uFFFD"},
  };
  for (Case& c : cases) {
    Result<Document> doc = parse(c.in);
    ASSERT_TRUE(doc.ok()) << c.in << ": " << doc.error().message();
    EXPECT_EQ(doc->root().string(), c.out) << c.in;
    // The same string as a key and as a list element decodes the same way.
    Result<Document> asKey = parse("{" + c.in + ":[" + c.in + "]}");
    ASSERT_TRUE(asKey.ok()) << c.in;
    // The string is the only key, so one member is expected even where it decodes to nothing.
    ASSERT_EQ(asKey->root().members().size(), 1u) << c.in;
    EXPECT_EQ(asKey->root().members()[0].key, c.out) << c.in;
    EXPECT_EQ(asKey->root().members()[0].value.items()[0].string(), c.out) << c.in;
  }
}

TEST(JsonParse, FindsTheEndOfPlainTextWhereverItIs) {
  // Plain text is taken in blocks of bytes; whatever ends it is found in any of them, also near
  // the end of the text.
  const struct {
    // The first stop is empty: there the closing quote alone ends the plain text. The other three
    // are an escape, a valid two-byte character and an invalid byte.
    std::string raw, decoded;
  } stops[] = {{"", ""}, {"\\n", "\n"}, {"\xc3\xa9", "\xc3\xa9"}, {"\xff", "\uFFFD"}};
  // Lengths 0 to 79 move the stop through each offset of a block of up to 64 bytes and on into the
  // next one.
  for (std::size_t at = 0; at < 80; ++at) {
    const std::string plain(at, 'a');
    for (const auto& stop : stops) {
      // The "b" after the stop shows that reading goes on correctly once the stop is dealt with.
      const std::string string = "\"" + plain + stop.raw + "b\"";
      const std::string decoded = plain + stop.decoded + "b";
      // As key and as value the string begins at different places in the text, so each length
      // tries two alignments.
      Result<Document> doc = parse("{" + string + ":" + string + "}");
      ASSERT_TRUE(doc.ok()) << string;
      ASSERT_EQ(doc->root().members().size(), 1u) << string;
      EXPECT_EQ(doc->root().members()[0].key, decoded) << string;
      EXPECT_EQ(doc->root().members()[0].value.string(), decoded) << string;
    }
    // A raw tab has to be written as an escape in JSON. The error must name it wherever it stands,
    // so block reading may not skip over it.
    Result<Document> control = parse("[\"" + plain + "\tb\"]");
    ASSERT_FALSE(control.ok()) << at;
    EXPECT_EQ(control.error().message(), R"(invalid character '\t' in string literal)") << at;
    // No closing quote: the text ends right after the plain characters, and a search for the end
    // of the string has to stop there too.
    Result<Document> cut = parse("[\"" + plain);
    ASSERT_FALSE(cut.ok()) << at;
    EXPECT_EQ(cut.error().message(), "unexpected end of JSON input") << at;
  }
}

// Numbers too small for a double are no error: they become zero and keep their sign, as -1e-400
// gives -0.0.
TEST(JsonParse, ConvertsNumbersToTheNearestDouble) {
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kMinSubnormal = std::numeric_limits<double>::denorm_min();
  // Several inputs sit at rounding limits. 9007199254740993 is 2^53 + 1, halfway between two
  // doubles, and goes to the even one, ...992; ...995 goes up to ...996 for the same reason. Half
  // the smallest subnormal lies between 2.4703282292062327e-324 and ...28e-324, so the first gives
  // zero and the second the subnormal.
  struct Case {
    // Digits and exponent have to be weighed together: a 1 with 400 zeros is beyond a double, but
    // with e-400 it is exactly 1. Likewise 400 zeros after the point and then 1e401 give 10^-401 *
    // 10^401 = 1.
    std::string in;
    double out;
  } cases[] = {
      {"0", 0.0},
      {"-0", -0.0},
      {"-0.0e+5", -0.0},
      {"0e99999999999999999999", 0.0},
      {"0.000000e-99999999999999999999", 0.0},
      {"7", 7.0},
      {"7.0", 7.0},
      {"7E0", 7.0},
      {"-123.456e-2", -1.23456},
      {"1e+2", 100.0},
      {"0.1", 0.1},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.0000000000000000000000000000000000001e-300", 0.0},
      {"4.9e-324", kMinSubnormal},
      {"2.4703282292062328e-324", kMinSubnormal},
      {"2.4703282292062327e-324", 0.0},
      {"2.2250738585072014e-308", 2.2250738585072014e-308},
      {"1.7976931348623157e308", kMax},
      {"1.7976931348623158e308", kMax},
      {"-1.7976931348623157e308", -kMax},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"1" + std::string(300, '0'), 1e300},
      {"1" + std::string(400, '0') + "e-400", 1.0},
      {"0." + std::string(400, '0') + "1e401", 1.0},
      {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
  };
  for (Case& c : cases) {
    Result<Document> doc = parse(c.in);
    ASSERT_TRUE(doc.ok()) << c.in << ": " << doc.error().message();
    ASSERT_TRUE(doc->root().isNumber()) << c.in;
    // Compares bits, because == holds 0.0 and -0.0 to be equal and would miss a lost sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(doc->root().number()),
              std::bit_cast<std::uint64_t>(c.out))
        << c.in << " gave " << doc->root().number();
  }
}

TEST(JsonParse, RejectsNumbersTooLargeForADouble) {
  // 400 digits without an exponent, about 1.8e399: too large by length alone, and the message has
  // to repeat all of them.
  const std::string digits400 = "1" + std::string(399, '7');
  // The message quotes the number as written, not in a normal form: 0.00001e314 is 1e309 but
  // appears with its zeros. 1.7976931348623159e308 is just past the point where rounding still
  // gives the largest double; with a final 8 it is accepted in the test above.
  struct Case {
    std::string in, message;
  } cases[] = {
      {"1e400", "number 1e400 is out of range for a double"},
      {"-1e309", "number -1e309 is out of range for a double"},
      {"1.7976931348623159e308", "number 1.7976931348623159e308 is out of range for a double"},
      {"1e99999999999999999999", "number 1e99999999999999999999 is out of range for a double"},
      {"0.00001e314", "number 0.00001e314 is out of range for a double"},
      {digits400, "number " + digits400 + " is out of range for a double"},
      // The first one in text order, at any depth, also in a member that a later one replaces.
      {R"([1, {"a": [2e400]}, 1e400])", "number 2e400 is out of range for a double"},
      {R"({"z": 3e400, "a": 1e400})", "number 3e400 is out of range for a double"},
      {R"({"a": 4e400, "a": 1})", "number 4e400 is out of range for a double"},
      // A syntax error anywhere wins.
      {"[1e400, x]", "invalid character 'x' looking for beginning of value"},
  };
  for (Case& c : cases) {
    Result<Document> doc = parse(c.in);
    ASSERT_FALSE(doc.ok()) << c.in;
    EXPECT_EQ(doc.error().message(), c.message) << c.in;
  }
}

// A text that could still be continued into valid JSON reports the end of input; otherwise the
// message names the first character that does not fit and what was being read there.
TEST(JsonParse, ReportsSyntaxErrors) {
  // A leading zero is a complete number, so in "01" the 1 is reported as following the top-level
  // value, not as a bad digit. In the messages é stands as itself, while an invalid byte, a
  // control character or the invisible U+FEFF shows as an escape. Inputs with a zero byte give
  // their length, or they would be cut off at it.
  struct Case {
    std::string in, message;
  } cases[] = {
      {"", "unexpected end of JSON input"},
      {" \t\r\n", "unexpected end of JSON input"},
      {"[1,", "unexpected end of JSON input"},
      {"[1", "unexpected end of JSON input"},
      {"{", "unexpected end of JSON input"},
      {R"({"a")", "unexpected end of JSON input"},
      {R"({"a":)", "unexpected end of JSON input"},
      {R"("abc)", "unexpected end of JSON input"},
      {R"("\)", "unexpected end of JSON input"},
      {R"("\u12)", "unexpected end of JSON input"},
      {R"("\ud800\u)", "unexpected end of JSON input"},
      {"tru", "unexpected end of JSON input"},
      {"-", "unexpected end of JSON input"},
      {"1.", "unexpected end of JSON input"},
      {"1e", "unexpected end of JSON input"},
      {"1e-", "unexpected end of JSON input"},
      {"\xef\xbb\xbf{}", R"(invalid character '\ufeff' looking for beginning of value)"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"'a'", R"(invalid character '\'' looking for beginning of value)"},
      {"+1", "invalid character '+' looking for beginning of value"},
      {".5", "invalid character '.' looking for beginning of value"},
      {"NaN", "invalid character 'N' looking for beginning of value"},
      {"[1,]", "invalid character ']' looking for beginning of value"},
      {"[,1]", "invalid character ',' looking for beginning of value"},
      {"{\"a\":}", "invalid character '}' looking for beginning of value"},
      {"\xc3\xa9", "invalid character '\xc3\xa9' looking for beginning of value"},
      {"\xff", R"(invalid character '\xff' looking for beginning of value)"},
      {"\xc3", R"(invalid character '\xc3' looking for beginning of value)"},
      {"{1:2}", "invalid character '1' looking for beginning of object key string"},
      {"{,}", "invalid character ',' looking for beginning of object key string"},
      {R"({"a":1,})", "invalid character '}' looking for beginning of object key string"},
      {R"({"a" 1})", "invalid character '1' after object key"},
      {R"({"a",1})", "invalid character ',' after object key"},
      {R"({"a":1])", "invalid character ']' after object key:value pair"},
      {R"({"a":1 "b":2})", "invalid character '\"' after object key:value pair"},
      {"[1 2]", "invalid character '2' after array element"},
      {"[1}", "invalid character '}' after array element"},
      {"\"a\nb\"", R"(invalid character '\n' in string literal)"},
      {std::string("\"\0\"", 3), R"(invalid character '\x00' in string literal)"},
      {"\"\xc3\xa9\x1f\"", R"(invalid character '\x1f' in string literal)"},
      {"\"0123456789abcdef\tghijklmnop\"", R"(invalid character '\t' in string literal)"},
      {R"("\x")", "invalid character 'x' in string escape code"},
      {R"("\U0041")", "invalid character 'U' in string escape code"},
      {"\"\\\xc3\xa9\"", "invalid character '\xc3\xa9' in string escape code"},
      {R"("\u12g4")", R"(invalid character 'g' in \u hexadecimal character escape)"},
      {R"("\ud800\u12x4")", R"(invalid character 'x' in \u hexadecimal character escape)"},
      {"tx", "invalid character 'x' in literal true (expecting 'r')"},
      {"fals e", "invalid character ' ' in literal false (expecting 'e')"},
      {"nulL", "invalid character 'L' in literal null (expecting 'l')"},
      {"[tru]", "invalid character ']' in literal true (expecting 'e')"},
      {"-x", "invalid character 'x' in numeric literal"},
      {"-Infinity", "invalid character 'I' in numeric literal"},
      {"1.x", "invalid character 'x' after decimal point in numeric literal"},
      {"1.e5", "invalid character 'e' after decimal point in numeric literal"},
      {"1e+x", "invalid character 'x' in exponent of numeric literal"},
      {"1E.", "invalid character '.' in exponent of numeric literal"},
      {"1 2", "invalid character '2' after top-level value"},
      {"01", "invalid character '1' after top-level value"},
      {"-012", "invalid character '1' after top-level value"},
      {"1.5.3", "invalid character '.' after top-level value"},
      {"nullx", "invalid character 'x' after top-level value"},
      {"{} {}", "invalid character '{' after top-level value"},
      {R"("a"")", "invalid character '\"' after top-level value"},
      {std::string("[1]\0", 4), R"(invalid character '\x00' after top-level value)"},
  };
  for (Case& c : cases) {
    Result<Document> doc = parse(c.in);
    ASSERT_FALSE(doc.ok()) << c.in;
    EXPECT_EQ(doc.error().message(), c.message) << c.in;
  }
}

// How many lists deep the first-element chain of `v` goes.
int listDepth(Value v) {
  // For [[[]],[1]] this gives 3: the outer list, its first element and the empty list in that. An
  // empty list counts and is followed by a default Value, which is no list and ends the loop. A
  // loop rather than recursion keeps 10000 levels off the call stack.
  int depth = 0;
  for (; v.isList(); v = v.items().empty() ? Value() : v.items()[0])
    ++depth;
  return depth;
}

// The limit is inclusive: 10000 levels are read, 10001 are refused.
TEST(JsonParse, LimitsNestingTo10000) {
  constexpr int kLimit = 10000;
  const std::string deepest = std::string(kLimit, '[') + std::string(kLimit, ']');
  Result<Document> lists = parse(deepest);
  ASSERT_TRUE(lists.ok()) << lists.error().message();
  // Walks the result as well, so that levels lost without an error would show.
  EXPECT_EQ(listDepth(lists->root()), kLimit);

  std::string objects;
  for (int i = 0; i < kLimit; ++i)
    objects += R"({"a":)";
  // The number inside the innermost object adds no level, so the text is exactly at the limit.
  objects += "1" + std::string(kLimit, '}');
  Result<Document> nested = parse(objects);
  ASSERT_TRUE(nested.ok()) << nested.error().message();
  // Each step goes down one object, so after 10000 of them the value is the 1 in the middle.
  Value v = nested->root();
  for (int i = 0; i < kLimit; ++i)
    v = v["a"];
  EXPECT_EQ(v.number(), 1);

  const std::string message = "exceeded maximum nesting depth of 10000";
  // First one list too many, then an object as level 10001 inside 10000 lists: both kinds count
  // towards the same limit. The million unclosed brackets have to report the depth, not the end of
  // input, so the error comes as soon as the limit is passed.
  for (const std::string& text :
       {"[" + deepest + "]", std::string(kLimit, '[') + "{}" + std::string(kLimit, ']'),
        std::string(1'000'000, '['), std::string(500'000, '[') + std::string(500'000, ']')}) {
    Result<Document> doc = parse(text);
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error().message(), message);
  }
  // Below the limit, the first error in the text still decides.
  Result<Document> unclosed = parse(std::string(kLimit, '['));
  // 10000 open lists are still allowed, so here the missing brackets are the error.
  ASSERT_FALSE(unclosed.ok());
  EXPECT_EQ(unclosed.error().message(), "unexpected end of JSON input");
}

// A Value refers to data kept by its document, so moving the document may not change where that
// data lies.
TEST(JsonDocument, ValuesStayValidWhenTheDocumentMoves) {
  // A short text (it would sit in std::string's own buffer) and strings that needed decoding.
  std::vector<Document> docs;
  // Taken before any of the moves below and read only after them.
  std::vector<Value> roots;
  for (const char* text : {R"("ab")", R"(["\u00e9", {"k\n": "v"}])", "[1,2,3]"}) {
    Result<Document> doc = parse(text);
    ASSERT_TRUE(doc.ok()) << text;
    // The root is taken while the document is still inside its Result; the next line moves it into
    // the vector.
    roots.push_back(doc->root());
    docs.push_back(std::move(doc).value());
  }
  for (int i = 0; i < 100; ++i)
    docs.emplace_back();  // reallocates and moves the documents
  // One more move, out of the vector: roots[1] now depends on this object, which has to live until
  // the last check.
  Document moved = std::move(docs[1]);
  EXPECT_EQ(roots[0].string(), "ab");
  // The text as valueText writes it: é stands decoded, while the line break in the key is an
  // escape again.
  const std::string second = "[\"\u00e9\",{\"k\\n\":\"v\"}]";
  EXPECT_EQ(valueText(roots[1]), second);
  EXPECT_EQ(valueText(moved.root()), second);
  EXPECT_EQ(valueText(roots[2]), "[1,2,3]");
  // A document that was never parsed into has a null root, so it can be read without a check.
  EXPECT_TRUE(Document().root().isNull());
}

// Asking for the wrong kind is no error: it gives false, 0, an empty string or an empty list, so
// callers can chain lookups without testing each step.
TEST(JsonValue, AccessorsGiveNeutralResultsForOtherKinds) {
  // One member of each kind, so each accessor meets both its own kind and the others.
  Result<Document> doc = parse(R"({"b":true,"n":-2.5,"s":"x","l":[null],"o":{"k":"v"},"z":null})");
  ASSERT_TRUE(doc.ok());
  const Value root = doc->root();
  EXPECT_EQ(root["s"].string(), "x");
  EXPECT_EQ(root["n"].number(), -2.5);
  EXPECT_TRUE(root["b"].boolean());
  EXPECT_EQ(root["l"].items().size(), 1u);
  EXPECT_EQ(root["o"]["k"].string(), "v");
  EXPECT_TRUE(root["z"].isNull());
  // A missing member reads just like one that is present and null.
  EXPECT_TRUE(root["missing"].isNull());
  EXPECT_TRUE(root["S"].isNull());  // lookups compare bytes exactly
  EXPECT_TRUE(root[""].isNull());
  // "o" is left out because the checks on members() and "k" at the end hold only for values that
  // are not objects.
  for (const char* key : {"b", "n", "s", "l", "z"}) {
    const Value v = root[key];
    // The accessor for a value's own kind gives the real content, such as -2.5 for "n", so it is
    // skipped here and in the conditions below.
    if (!v.isBoolean()) {
      EXPECT_FALSE(v.boolean()) << key;
    }
    if (!v.isNumber()) {
      EXPECT_EQ(v.number(), 0) << key;
    }
    if (!v.isString()) {
      EXPECT_TRUE(v.string().empty()) << key;
    }
    if (!v.isList()) {
      EXPECT_TRUE(v.items().empty()) << key;
    }
    EXPECT_TRUE(v.members().empty()) << key;
    // A lookup in something that is no object gives null too.
    EXPECT_TRUE(v["k"].isNull()) << key;
  }
  // The result is a temporary that lasts to the end of this expression, so the value has to be
  // read within it.
  EXPECT_FALSE(parse("false")->root().boolean());
  EXPECT_EQ(kindName(root["b"].kind()), "bool");
  EXPECT_EQ(kindName(root["l"].kind()), "array");
  EXPECT_EQ(kindName(root.kind()), "object");
}

TEST(JsonValue, LookupFindsEveryMemberOfALargeObject) {
  std::string text = "{";
  for (int i = 0; i < 300; ++i) {
    if (i > 0) text += ',';
    // 7 and 300 have no common factor, so i * 7 % 300 gives each number from 0 to 299 once, out of
    // order: 0, 7, ... 294, 1, 8 and so on. Key and value carry the same number.
    text += "\"m" + std::to_string(i * 7 % 300) + "\":" + std::to_string(i * 7 % 300);
  }
  text += '}';
  Result<Document> doc = parse(text);
  ASSERT_TRUE(doc.ok());
  for (int i = 0; i < 300; ++i) {
    // In byte order m10 stands before m2, so the members are not sorted by number; each has to be
    // found all the same.
    EXPECT_EQ(doc->root()["m" + std::to_string(i)].number(), i);
  }
  // Misses at two places: m300 would stand between m30 and m31, and "m" before the first key. Both
  // are close to existing keys, so a comparison of beginnings alone would wrongly match.
  EXPECT_TRUE(doc->root()["m300"].isNull());
  EXPECT_TRUE(doc->root()["m"].isNull());
}

}  // namespace
}  // namespace skelmar::json
