// Flag syntax on a small runnable root without children: every word form, and every parse error.
#include <gtest/gtest.h>

#include "commandline/automatic_commands.h"
#include "testlib/recorded_tree.h"

namespace skelmar::commandline {
namespace {

using testlib::Call;
using testlib::CommandLineResult;
using testlib::Recorder;
using testlib::runCommandLine;

// The flags are listed by name, not in the order the fixture adds them, and the help line belongs
// to a switch that the fixture does not add itself. A default is shown for the string and the
// number but not for switches that start off.
constexpr const char* kToolUsage =
    "Usage:\n"
    "  tool [flags]\n"
    "\n"
    "Flags:\n"
    "  -c, --count int     Count (default 3)\n"
    "  -h, --help          help for tool\n"
    "  -n, --name string   Name (default \"anon\")\n"
    "  -q, --quiet         Quiet\n"
    "      --verbose       Verbose\n";

// Runs a lone root command whose handler records what it was given, so that a test can compare
// either the recorded call or the error text.
class CommandlineFlagSyntax : public ::testing::Test {
 protected:
  CommandlineFlagSyntax() {
    // The recorder is already built at this point, because members are initialised before the
    // constructor's body runs.
    tool.handler = recorder.handler();
    tool.addStringFlag("name", 'n', "anon", "Name")
        .addIntFlag("count", 'c', 3, "Count")
        .addSwitch("quiet", 'q', "Quiet")
        .addSwitch("verbose", 0, "Verbose");
    // A root without children gets no help or completion command here, so plain words such as "a"
    // or "p1" stay positional instead of being looked up as commands.
    attachAutomaticCommands(tool);
  }

  // Runs the tool, built once for all the runs of a test.
  CommandLineResult runTool(const std::vector<std::string>& args) {
    return runCommandLine(tool, args);
  }

  // The handler's view of one run that must succeed.
  Call parse(const std::vector<std::string>& args) {
    // Without this, a second run in the same test would leave two recorded calls, and the return
    // below would hand back an empty call.
    recorder.calls.clear();
    CommandLineResult r = runTool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // Indexing is done only when the handler ran exactly once; otherwise the caller compares
    // against an empty call instead of reading past the list.
    return recorder.calls.size() == 1 ? recorder.calls[0] : Call{};
  }

  // Must stay above the tool, whose handler is made from it; the tool is then also destroyed
  // first.
  Recorder recorder;
  Command tool{"tool"};
};

// In a cluster, switches are read letter by letter until a flag that takes a value claims the
// rest: "-qc=5" turns quiet on and gives count "5". Only the first "--" is dropped; whatever
// follows it is positional, a second "--" included. When a flag is repeated, the last value
// stands.
TEST_F(CommandlineFlagSyntax, WordForms) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> positional;
    // The recorder hands over each value as text after parsing, so "0x10" is expected as "16" and
    // "1_000" as "1000".
    std::string name, count, quiet, verbose;
  } cases[] = {
      {{}, {}, "anon", "3", "false", "false"},
      {{"--name", "x"}, {}, "x", "3", "false", "false"},
      {{"--name=x"}, {}, "x", "3", "false", "false"},
      {{"--name=a=b"}, {}, "a=b", "3", "false", "false"},
      {{"-n", "x"}, {}, "x", "3", "false", "false"},
      {{"-n=x"}, {}, "x", "3", "false", "false"},
      {{"-nx"}, {}, "x", "3", "false", "false"},
      // "-n=" is too short for the "=" form: the "=" is the attached value.
      {{"-n="}, {}, "=", "3", "false", "false"},
      {{"--name="}, {}, "", "3", "false", "false"},
      {{"-n", ""}, {}, "", "3", "false", "false"},
      // A value-taking flag takes the next word even when it looks like a flag.
      {{"-n", "-q"}, {}, "-q", "3", "false", "false"},
      {{"--name", "--verbose"}, {}, "--verbose", "3", "false", "false"},
      {{"-qn", "x"}, {}, "x", "3", "true", "false"},
      {{"-qnx"}, {}, "x", "3", "true", "false"},
      {{"-qc5"}, {}, "anon", "5", "true", "false"},
      {{"-qc=5"}, {}, "anon", "5", "true", "false"},
      {{"--count", "-5"}, {}, "anon", "-5", "false", "false"},
      {{"-c", "0x10"}, {}, "anon", "16", "false", "false"},
      {{"--count=1_000"}, {}, "anon", "1000", "false", "false"},
      {{"-n", "a", "--name", "b"}, {}, "b", "3", "false", "false"},
      {{"-q", "--quiet=false"}, {}, "anon", "3", "false", "false"},
      {{"-q=0", "--verbose=T"}, {}, "anon", "3", "false", "true"},
      {{"p1", "--verbose", "p2", "-q", "p3"}, {"p1", "p2", "p3"}, "anon", "3", "true", "true"},
      {{"a", "--", "-q", "--name=z", "--"},
       {"a", "-q", "--name=z", "--"},
       "anon",
       "3",
       "false",
       "false"},
      {{"-", "b"}, {"-", "b"}, "anon", "3", "false", "false"},
      {{""}, {""}, "anon", "3", "false", "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Call call = parse(c.args);
    EXPECT_EQ(call.args, c.positional);
    EXPECT_EQ(call.flags["name"], c.name);
    EXPECT_EQ(call.flags["count"], c.count);
    EXPECT_EQ(call.flags["quiet"], c.quiet);
    EXPECT_EQ(call.flags["verbose"], c.verbose);
  }
}

// The list of changed flags goes by what was typed, not by comparing values: "--name=anon" repeats
// the default and still counts.
TEST_F(CommandlineFlagSyntax, GivenMarksFlagsThatAppearedEvenWithTheirDefault) {
  EXPECT_EQ(parse({"--name=anon", "-q=false"}).changed,
            (std::vector<std::string>{"name", "quiet"}));
  EXPECT_TRUE(parse({}).changed.empty());
  // Values do not leak into the next run.
  parse({"-n", "x", "-c", "9"});
  Call fresh = parse({});
  EXPECT_EQ(fresh.flags["name"], "anon");
  EXPECT_EQ(fresh.flags["count"], "3");
}

// Letters already accepted are cut from the quoted word: in "-qxy" the switch q is taken first, so
// the error speaks of "-xy". Likewise "-q=" is too short for the "=" form, so "=" is read as the
// next letter and reported in "-=".
TEST_F(CommandlineFlagSyntax, ErrorsComeWithTheUsageBlockOnStandardError) {
  // An invalid value names the flag with both forms when it has a letter, "-c, --count", and with
  // the long form alone otherwise. The number after "-c" is one above the largest 64-bit signed
  // value, so it is out of range and not a syntax error.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--nope"}, "unknown flag: --nope"},
      {{"--nope=1"}, "unknown flag: --nope"},
      {{"-x"}, "unknown shorthand flag: 'x' in -x"},
      {{"-qxy"}, "unknown shorthand flag: 'x' in -xy"},
      {{"-q="}, "unknown shorthand flag: '=' in -="},
      // A letter byte above 0x7F is quoted as the character of that number.
      {{"-\xC3\xA9"}, "unknown shorthand flag: '\xC3\x83' in -\xC3\xA9"},
      {{"-\x01"}, "unknown shorthand flag: '\\x01' in -\x01"},
      {{"--name"}, "flag needs an argument: --name"},
      {{"-n"}, "flag needs an argument: 'n' in -n"},
      {{"-qn"}, "flag needs an argument: 'n' in -n"},
      {{"---x"}, "bad flag syntax: ---x"},
      {{"--=x"}, "bad flag syntax: --=x"},
      {{"--="}, "bad flag syntax: --="},
      {{"--count", "abc"},
       "invalid argument \"abc\" for \"-c, --count\" flag: parsing \"abc\": invalid syntax"},
      {{"-c9223372036854775808"},
       "invalid argument \"9223372036854775808\" for \"-c, --count\" flag: "
       "parsing \"9223372036854775808\": value out of range"},
      {{"--verbose=maybe"},
       "invalid argument \"maybe\" for \"--verbose\" flag: strconv.ParseBool: parsing \"maybe\": "
       "invalid syntax"},
      // The first error wins; later words are not looked at.
      {{"--nope", "-x"}, "unknown flag: --nope"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    CommandLineResult r = runTool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The block ends in a newline already; the one added here produces the closing empty line.
    EXPECT_EQ(r.err, "Error: " + message + "\n" + kToolUsage + "\n");
  }
  // A failed parse must stop before the handler, even when the words before the bad one were
  // valid, as with the "q" in "-qxy".
  EXPECT_TRUE(recorder.calls.empty());
}

}  // namespace
}  // namespace skelmar::commandline
