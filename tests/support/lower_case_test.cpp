#include "support/lower_case.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace skelmar {
namespace {

TEST(LowerCase, MapsEachCharacterToItsLowerCaseForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"MESSAGES", "messages"},
      {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},  // ÄÖÜ
      {"\xC4\xB0", "i"},                                         // İ: one byte shorter
      {"\xCE\xA3", "\xCF\x83"},                                  // Σ
      {"\xC4\x80\xC4\x81", "\xC4\x81\xC4\x81"},  // Ā stays paired with ā; ā is unchanged
      {"\xC7\x85", "\xC7\x86"},                  // title-case ǅ
      {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret 𐐀
      {"\xE2\x84\xAA", "k"},                     // Kelvin sign
      {"a\xFF"
       "B",
       "a\xEF\xBF\xBD"
       "b"},  // a stray byte becomes U+FFFD
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
  };
  for (const auto& [in, want] : cases)
    EXPECT_EQ(lowerCase(in), want) << in;
}

}  // namespace
}  // namespace skelmar
