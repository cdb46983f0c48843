#include "commandline/suggestions.h"

#include <gtest/gtest.h>

#include "support/lower_case.h"
#include "testlib/recorded_tree.h"

namespace skelmar::commandline {
namespace {

using testlib::buildRecordedTree;
using testlib::Recorder;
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

class CommandlineSuggestionList : public ::testing::Test {
 protected:
  // The tree has `help` and `completion` as in a real run.
  Words suggested(const std::string& word) { return suggestionsFor(*root, word); }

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
