#include "commandline/suggestions.h"

#include <gtest/gtest.h>

#include "commandline/lower_case.h"
#include "recorded_tree.h"

namespace skelmar::commandline {
namespace {

using testing::buildRecordedTree;
using testing::Recorder;
using testing::runCommandLine;
using Words = std::vector<std::string>;

TEST(CommandlineSuggestions, EditDistance) {
  const std::tuple<std::string, std::string, std::size_t> cases[] = {
      {"", "", 0},
      {"abc", "", 3},
      {"", "abc", 3},
      {"kitten", "sitting", 3},
      {"flaw", "lawn", 2},
      {"hlep", "help", 2},
      {"config", "config", 0},
      {"ab", "ba", 2},
      // Bytes, not characters: "é" is two bytes away from "e".
      {"\xC3\xA9", "e", 2},
  };
  for (const auto& [a, b, want] : cases)
    EXPECT_EQ(editDistance(a, b), want) << a << " / " << b;
}

TEST(CommandlineSuggestions, LowerCase) {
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

class CommandlineSuggestionList : public ::testing::Test {
 protected:
  Words suggested(const std::string& word) {
    (void)runCommandLine(*root, {"--help"});  // attaches help and completion as in a real run
    return suggestionsFor(*root, word);
  }

  Recorder recorder;
  std::unique_ptr<Command> root = buildRecordedTree(recorder);
};

TEST_F(CommandlineSuggestionList, ByDistanceOrPrefixInRegistrationOrder) {
  const std::pair<std::string, Words> cases[] = {
      // The program's command comes before the framework's, registered last.
      {"co", {"config", "completion"}},
      {"app", {"applications"}},
      {"Messages", {"messages"}},
      {"MESSAGE", {"messages"}},
      {"hlep", {}},
      {"help", {}},
      {"a", {"auth", "applications", "apikeys"}},
      {"lgout", {"logout"}},
      {"devises", {"devices"}},
      {"snd", {"send"}},
      {"key", {}},                // one edit from the alias keys, but aliases are not compared
      {"\xC3\xA1uth", {"auth"}},  // á is two bytes: two edits
      {"AUTH\xFF", {}},           // the stray byte counts as three
      {"zzzzzz", {}},
  };
  for (const auto& [word, want] : cases)
    EXPECT_EQ(suggested(word), want) << word;
}

TEST_F(CommandlineSuggestionList, HiddenAndHandlerlessChildrenAreNotSuggested) {
  auto secret = std::make_unique<Command>("secret");
  secret->hidden = true;
  secret->handler = recorder.handler();
  root->addCommand(std::move(secret));
  auto empty = std::make_unique<Command>("seconds");  // a group with nothing in it
  root->addCommand(std::move(empty));
  EXPECT_EQ(suggested("sec"), Words{"send"});
  EXPECT_EQ(suggestionList(*root, "nothing-like-it"), "");
  EXPECT_EQ(suggestionList(*root, "sen"), "\n\nDid you mean this?\n\tsend\n");
}

}  // namespace
}  // namespace skelmar::commandline
