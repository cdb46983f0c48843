/*
 * Compares the exact text made from a double, both as the string numberText returns and as what
 * appendNumberText adds to a string the caller already holds.
 */
#include "render/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace skelmar::render {
namespace {

// The decimal exponent picks the form: 999999 has exponent 5 and stays plain, 1000000 has 6 and
// becomes 1e+06; likewise 0.0001 has -4 and 0.00001 has -5. The literal 9007199254740993.0 has no
// exact double, so it is already ...992 before the call.
TEST(RenderNumberText, UsesTheShortestDigitsAndAnExponentOnlyOutsideMinus4To5) {
  const struct {
    double in;
    std::string out;
  } cases[] = {
      {0, "0"},
      {42, "42"},
      {-3, "-3"},
      {3.14, "3.14"},
      {100000, "100000"},
      {999999, "999999"},
      {1000000, "1e+06"},
      {1234567.5, "1.2345675e+06"},
      {1700000000, "1.7e+09"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {2.5e-7, "2.5e-07"},
      {1e21, "1e+21"},
      {1e100, "1e+100"},
      {9007199254740993.0, "9.007199254740992e+15"},
      // Around the two limits, with digits on both sides of the point.
      {123456.7, "123456.7"},
      {-999999.5, "-999999.5"},
      {0.000123, "0.000123"},
      {-0.00012345, "-0.00012345"},
      {0.000012, "1.2e-05"},
      {-1234567, "-1.234567e+06"},
      {120000, "120000"},
      {100, "100"},
      {0.5, "0.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e-100, "1e-100"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(numberText(c.in), c.out) << c.out;
}

TEST(RenderNumberText, KeepsTheSignOfZeroAndNamesValuesThatAreNotNumbers) {
  // -0.0 equals 0.0 as a number, so only the text can show that the sign was kept.
  EXPECT_EQ(numberText(-0.0), "-0");
  EXPECT_EQ(numberText(std::numeric_limits<double>::infinity()), "+Inf");
  EXPECT_EQ(numberText(-std::numeric_limits<double>::infinity()), "-Inf");
  EXPECT_EQ(numberText(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

TEST(RenderNumberText, AppendsToWhatIsThere) {
  // Not empty at the start, so a call that replaced the contents would fail.
  std::string out = "n=";
  appendNumberText(out, 1e6);
  EXPECT_EQ(out, "n=1e+06");
}

}  // namespace
}  // namespace skelmar::render
