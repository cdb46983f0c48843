// Selection and the processing order of a selected command, on the program's own tree.
#include <gtest/gtest.h>

#include "commandline/automatic_commands.h"
#include "commandline/selection.h"
#include "testlib/recorded_tree.h"

namespace skelmar::commandline {
namespace {

using testlib::buildRecordedTree;
using testlib::Call;
using testlib::CommandLineResult;
using testlib::Recorder;
using testlib::runCommandLine;
using testlib::runRecordedTree;

using Words = std::vector<std::string>;

class CommandlineProcessing : public ::testing::Test {
 protected:
  // The one handler call of a run that must reach a handler.
  Call handled(const Words& args) {
    recorder.calls.clear();
    CommandLineResult r = runRecordedTree(root, recorder, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(recorder.calls.size(), 1u);
    return recorder.calls.empty() ? Call{} : recorder.calls[0];
  }

  Recorder recorder;
  std::unique_ptr<Command> root = buildRecordedTree(recorder);
};

TEST_F(CommandlineProcessing, SelectsByNamesAndAliasesWithFlagsAnywhere) {
  struct Case {
    Words args;
    std::string path;
    Words positional;
  } cases[] = {
      {{"logout"}, "skelmar logout", {}},
      {{"logout", "a", "b", "c"}, "skelmar logout", {"a", "b", "c"}},
      {{"apps", "list"}, "skelmar applications list", {}},
      {{"keys", "list"}, "skelmar apikeys list", {}},
      {{"config"}, "skelmar config", {}},
      {{"config", "set", "k", "v"}, "skelmar config set", {"k", "v"}},
      {{"messages", "get", "m1"}, "skelmar messages get", {"m1"}},
      // Flags may stand before the command words; their values are not command words.
      {{"--limit", "5", "messages", "list"}, "skelmar messages list", {}},
      {{"messages", "--sort", "list", "list"}, "skelmar messages list", {}},
      // The value of "-t" is "send"; the command word is the second "send".
      {{"-t", "send", "send", "-m", "x"}, "skelmar send", {}},
      // A word after the selected leaf that names a command is positional there.
      {{"messages", "get", "list"}, "skelmar messages get", {"list"}},
      {{"messages", "list", "--", "get"}, "skelmar messages list", {"get"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Call call = handled(c.args);
    EXPECT_EQ(call.path, c.path);
    EXPECT_EQ(call.args, c.positional);
  }
  EXPECT_EQ(handled({"--limit", "5", "messages", "list"}).flags["limit"], "5");
  EXPECT_EQ(handled({"messages", "--sort", "list", "list"}).flags["sort"], "list");
  EXPECT_EQ(handled({"-t", "send", "send", "-m", "x"}).flags["title"], "send");
}

// The scan for the command word knows the current command's own flags only: a switch lets the
// next word be a command word, any other flag-like word takes it as its value.
TEST(CommandlineSelection, CommandWordScan) {
  Command cmd("tool");
  cmd.addSwitch("quiet", 'q', "").addStringFlag("name", 'n', "", "");
  const std::pair<Words, std::optional<std::size_t>> cases[] = {
      {{}, std::nullopt},
      {{"run"}, 0},
      {{"-q", "run"}, 1},
      {{"--quiet", "run"}, 1},
      {{"-n", "run"}, std::nullopt},
      {{"--name", "run", "go"}, 2},
      {{"--name=x", "run"}, 1},
      {{"-n=x", "run"}, 1},
      {{"-nx", "run"}, 1},
      {{"-=", "run"}, std::nullopt},  // a shorthand '=', which takes the next word
      {{"-=", "run", "go"}, 2},
      {{"-=x", "run"}, 1},
      {{"-h", "run", "go"}, 2},  // no help switch yet while selecting
      {{"--other", "run", "go"}, 2},
      {{"-", "", "run"}, 2},
      {{"--", "run"}, std::nullopt},
      {{"-q", "--", "run"}, std::nullopt},
  };
  for (const auto& [words, want] : cases) {
    EXPECT_EQ(findCommandWord(cmd, words), want) << ::testing::PrintToString(words);
  }
}

TEST_F(CommandlineProcessing, HelpComesFirstThenVersionThenGroupsThenChecks) {
  struct Case {
    Words args;
    std::string outStart;
  } cases[] = {
      // Help despite a missing argument or missing required flags.
      {{"messages", "get", "--help"}, "Get a specific message\n\nUsage:\n"},
      {{"send", "--help"}, "Quick send a notification"},
      {{"send", "-t", "x", "-h"}, "Quick send a notification"},
      {{"-hv"}, "Skelmar CLI is a command-line interface"},
      {{"-v", "--help"}, "Skelmar CLI is a command-line interface"},
      {{"--version", "nosuch"}, "skelmar version 1.0.0\n"},
      {{"messages"}, "Manage messages\n\nUsage:\n"},
      {{"apps", "bogus", "words"}, "Manage applications\n\nUsage:\n"},
      // While selecting, the root has no help switch yet: "-h" takes "messages" as its value
      // there, so the root is selected and then shows its own help.
      {{"-h", "messages"}, "Skelmar CLI is a command-line interface"},
      {{"--help=true"}, "Skelmar CLI is a command-line interface"},
      // A switch turned off is as if not given: the root, a group, shows its help.
      {{"--version=false"}, "Skelmar CLI is a command-line interface"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    CommandLineResult r = runRecordedTree(root, recorder, c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with(c.outStart)) << r.out;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(CommandlineProcessing, RequiredFlagsCountWhenGivenEvenEmpty) {
  Call call = handled({"send", "-t", "", "--message="});
  EXPECT_EQ(call.flags["title"], "");
  EXPECT_EQ(call.flags["message"], "");
  call = handled({"messages", "send", "--title", "Hi", "-m", "Hello", "-d", "all", "extra"});
  EXPECT_EQ(call.path, "skelmar messages send");
  EXPECT_EQ(call.args, Words{"extra"});
  EXPECT_EQ(call.flags["title"], "Hi");
  EXPECT_EQ(call.flags["message"], "Hello");
  EXPECT_EQ(call.flags["device"], "all");
  EXPECT_EQ(call.flags["application"], "");
}

TEST_F(CommandlineProcessing, FlagValuesReachTheHandler) {
  Call call = handled({"messages", "list"});
  EXPECT_EQ(call.flags["limit"], "10");
  EXPECT_EQ(call.flags["sort"], "desc");
  EXPECT_EQ(call.flags["device"], "");
  for (const auto& [literal, value] : {std::pair{"0x10", "16"}, {"010", "8"}, {"1_000", "1000"}}) {
    EXPECT_EQ(handled({"messages", "list", "--limit", literal}).flags["limit"], value) << literal;
  }
  call = handled({"messages", "list", "--sort=asc", "--device", "d1", "--limit=-1"});
  EXPECT_EQ(call.flags["sort"], "asc");
  EXPECT_EQ(call.flags["device"], "d1");
  EXPECT_EQ(call.flags["limit"], "-1");
  // The tree keeps nothing of a run: the next one starts from the defaults again.
  call = handled({"messages", "list"});
  EXPECT_EQ(call.flags["limit"], "10");
  EXPECT_EQ(call.flags["sort"], "desc");
  EXPECT_TRUE(call.changed.empty());
}

TEST_F(CommandlineProcessing, HandlerStatusBecomesTheExitStatus) {
  recorder.status = 1;
  EXPECT_EQ(runRecordedTree(root, recorder, {"profile"}).status, 1);
  recorder.status = 7;
  EXPECT_EQ(runRecordedTree(root, recorder, {"profile"}).status, 1);
  recorder.status = 0;
  EXPECT_EQ(runRecordedTree(root, recorder, {"profile"}).status, 0);
  EXPECT_EQ(recorder.calls.size(), 3u);
}

TEST_F(CommandlineProcessing, AutomaticCommandsComeLast) {
  Words names;
  for (const auto& child : root->children())
    names.emplace_back(child->name());
  // The completion request command is hidden, and only a run's first command word selects it.
  EXPECT_EQ(names,
            (Words{"auth", "logout", "profile", "messages", "applications", "devices", "webhooks",
                   "apikeys", "config", "send", "help", "completion", "__complete"}));
  EXPECT_EQ(root->flags().size(), 2u);  // the help and version switches
  // Selection reads only the program's own switches: "-h" takes the next word as its value.
  CommandLineResult r = runRecordedTree(root, recorder, {"-h", "logout"});
  EXPECT_TRUE(r.out.starts_with("Skelmar CLI is")) << r.out;
}

// A root without children gets neither `help` nor `completion`, and takes positional words.
TEST(CommandlineLoneRoot, TakesPositionalWords) {
  Recorder recorder;
  Command tool("tool");
  tool.handler = recorder.handler();
  attachAutomaticCommands(tool);
  CommandLineResult r = runCommandLine(tool, {"a", "help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(tool.children().empty());
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].args, (Words{"a", "help"}));
}

}  // namespace
}  // namespace skelmar::commandline
