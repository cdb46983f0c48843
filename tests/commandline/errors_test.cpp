// Every framework error: its line, the stream, the usage block after it where one belongs, and
// the exit status.
#include <gtest/gtest.h>

#include "testlib/help_texts.h"
#include "testlib/recorded_tree.h"

namespace skelmar::commandline {
namespace {

using testlib::buildRecordedTree;
using testlib::CommandLineResult;
using testlib::Recorder;
using testlib::runCommandLine;
using testlib::runRecordedTree;
using namespace skelmar::testlib;

// GoogleTest builds a new fixture for each test, so one test's recorded calls and tree changes do
// not reach another.
class CommandlineErrors : public ::testing::Test {
 protected:
  // Declared before the tree because members are initialised in this order and the tree is built
  // from the recorder; in reverse, the tree is also destroyed first.
  Recorder recorder;
  std::unique_ptr<Command> root = buildRecordedTree(recorder);
};

// The usage block belongs to the command that was selected before the error. In "messages --limit
// 5" no child is named, so the group stays selected and refuses the flag itself, even though
// "messages list" has a flag of that name.
TEST_F(CommandlineErrors, ProcessingErrorsPrintTheUsageBlockAndAnEmptyLine) {
  const struct {
    // The words after the program's name, as one run receives them.
    std::vector<std::string> args;
    std::string message;
    std::string usage;
  } cases[] = {
      {{"messages", "get"}, "accepts 1 arg(s), received 0", kMessagesGetUsage},
      {{"messages", "get", "a", "b"}, "accepts 1 arg(s), received 2", kMessagesGetUsage},
      {{"config", "set", "key"}, "accepts 2 arg(s), received 1", kConfigSetUsage},
      {{"send"}, "required flag(s) \"message\", \"title\" not set", kSendUsage},
      {{"send", "-t", "x"}, "required flag(s) \"message\" not set", kSendUsage},
      {{"send", "--message", "x", "extra"}, "required flag(s) \"title\" not set", kSendUsage},
      // A flag error comes before the required-flag check.
      {{"messages", "send", "-t"},
       "flag needs an argument: 't' in -t",
       "Usage:\n  skelmar messages send [flags]\n\nFlags:\n"
       "  -a, --application string   Application TID\n"
       "  -d, --device string        Device TID (use 'all' for all devices)\n"
       "  -h, --help                 help for send\n"
       "  -m, --message string       Message content (required)\n"
       "  -t, --title string         Message title (required)\n"},
      {{"messages", "list", "--limit", "abc"},
       "invalid argument \"abc\" for \"--limit\" flag: parsing \"abc\": invalid syntax",
       kMessagesListUsage},
      {{"messages", "list", "--limit=5x"},
       "invalid argument \"5x\" for \"--limit\" flag: parsing \"5x\": invalid syntax",
       kMessagesListUsage},
      {{"messages", "list", "--limit"}, "flag needs an argument: --limit", kMessagesListUsage},
      {{"messages", "list", "-x"}, "unknown shorthand flag: 'x' in -x", kMessagesListUsage},
      {{"messages", "list", "--sort=asc", "--nope=1"}, "unknown flag: --nope", kMessagesListUsage},
      // The version switch lives on the root only; a group does not know its children's flags.
      {{"messages", "--version"}, "unknown flag: --version", kMessagesUsage},
      {{"messages", "-v"}, "unknown shorthand flag: 'v' in -v", kMessagesUsage},
      {{"messages", "--limit", "5"}, "unknown flag: --limit", kMessagesUsage},
      {{"messages", "get", "---x"}, "bad flag syntax: ---x", kMessagesGetUsage},
  };
  // Each row pins the whole of standard error, so a changed flag description breaks the rows that
  // print that command's block. For "send --message x extra" the surplus word raises no count
  // error, and the missing title is what gets reported.
  for (const auto& c : cases) {
    // The rows share the same expectations, so the trace is what tells which words failed.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    CommandLineResult r = runRecordedTree(root, recorder, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The block ends with a newline of its own, so the last one here makes the empty line that
    // closes the output.
    EXPECT_EQ(r.err, "Error: " + c.message + "\n" + c.usage + "\n");
  }
  // Calls add up over the runs, so this single check after the loop covers all the rows: a command
  // line with an error must not reach a handler.
  EXPECT_TRUE(recorder.calls.empty());
}

// The words "strict" alone break both rules, a missing argument and a missing flag, and only the
// count is reported. With "strict x" the count is right and the flag error appears.
TEST_F(CommandlineErrors, ArgumentCountComesBeforeRequiredFlags) {
  // Replaces the fixture's tree with one that also holds "strict"; the old tree goes when the new
  // one is assigned, and the recorder stays the same.
  root = buildRecordedTree(recorder, [this](Command& program) {
    auto strict = std::make_unique<Command>("strict <x>");
    strict->handler = recorder.handler();
    strict->exactArgs = 1;
    // The 0 means that the flag has no one-letter form.
    strict->addStringFlag("need", 0, "", "").markRequired("need");
    program.addCommand(std::move(strict));
  });
  auto runStrict = [this](std::vector<std::string> args) {
    return runCommandLine(*root, std::move(args));
  };
  CommandLineResult r = runStrict({"strict"});
  // Only the first line is pinned here, since the order of the checks is the point; the full text
  // is printed on failure.
  EXPECT_TRUE(r.err.starts_with("Error: accepts 1 arg(s), received 0\n")) << r.err;
  r = runStrict({"strict", "x"});
  EXPECT_TRUE(r.err.starts_with("Error: required flag(s) \"need\" not set\n")) << r.err;
}

// The word must match a command exactly. "Messages" fails by its capital letter but still gets a
// suggestion, "co" gets both commands that begin with it, and "hlep" gets none.
TEST_F(CommandlineErrors, UnknownCommandAtTheRootHasNoUsageBlock) {
  // A message with suggestions ends in a newline of its own, so the newline added in the
  // expectation leaves an empty line before the "Run" hint. A message without suggestions is
  // followed by the hint directly.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"nosuch"}, "unknown command \"nosuch\" for \"skelmar\""},
      {{"Messages"},
       "unknown command \"Messages\" for \"skelmar\"\n\nDid you mean this?\n\tmessages\n"},
      {{"co"},
       "unknown command \"co\" for \"skelmar\"\n\nDid you mean this?\n\tconfig\n\tcompletion\n"},
      {{"app", "list"},
       "unknown command \"app\" for \"skelmar\"\n\nDid you mean this?\n\tapplications\n"},
      {{"hlep"}, "unknown command \"hlep\" for \"skelmar\""},
      // Flags before the word are skipped; the word is quoted with escapes.
      {{"--limit=5", "-", "tab\tword"}, "unknown command \"tab\\tword\" for \"skelmar\""},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    CommandLineResult r = runRecordedTree(root, recorder, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The one-line hint stands where the other errors print a usage block, and no empty line
    // follows it.
    EXPECT_EQ(r.err, "Error: " + message + "\nRun 'skelmar --help' for usage.\n");
  }
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
}  // namespace skelmar::commandline
