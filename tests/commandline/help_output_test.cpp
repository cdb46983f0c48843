// Help output, usage blocks and the version line, byte for byte.
#include <gtest/gtest.h>

#include "commandline/command.h"
#include "commandline/help_text.h"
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

// The address comes from a build macro, so the expected text follows the build's setting.
const std::string kRootHelp = rootHelp(SKELMAR_WEBSITE_URL);
// A help text is the description, an empty line and then the usage block. Joining it from the
// block that error output also prints means that a change to the block is made in one place.
const std::string kMessagesHelp = "Manage messages\n\n" + kMessagesUsage;
const std::string kMessagesListHelp = "List all messages\n\n" + kMessagesListUsage;
const std::string kSendHelp =
    "Quick send a notification (shortcut for 'messages send')\n\n" + kSendUsage;
const std::string kMessagesGetHelp = "Get a specific message\n\n" + kMessagesGetUsage;

// This command both runs by itself and has a child, hence two usage lines, one ending in "[flags]"
// and one in "[command]".
constexpr const char* kConfigHelp =
    "Show current configuration\n"
    "\n"
    "Usage:\n"
    "  skelmar config [flags]\n"
    "  skelmar config [command]\n"
    "\n"
    "Available Commands:\n"
    "  set         Set a configuration value\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for config\n"
    "\n"
    "Use \"skelmar config [command] --help\" for more information about a command.\n";

// Run alone, this command only shows help, so its usage has just the "[command]" line. The alias
// line starts with the command's own name, and the children are listed alphabetically.
constexpr const char* kApplicationsHelp =
    "Manage applications\n"
    "\n"
    "Usage:\n"
    "  skelmar applications [command]\n"
    "\n"
    "Aliases:\n"
    "  applications, apps\n"
    "\n"
    "Available Commands:\n"
    "  create      Create a new application\n"
    "  delete      Delete an application\n"
    "  get         Get a specific application\n"
    "  list        List all applications\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for applications\n"
    "\n"
    "Use \"skelmar applications [command] --help\" for more information about a command.\n";

// The descriptions start three blanks after the longest flag, here "--color string", and the
// shorter ones are filled up to the same column. A required flag is marked in its description,
// while an optional one shows its non-empty default.
constexpr const char* kApplicationsCreateHelp =
    "Create a new application\n"
    "\n"
    "Usage:\n"
    "  skelmar applications create [flags]\n"
    "\n"
    "Flags:\n"
    "  -c, --color string   Application color (hex) (default \"#3B82F6\")\n"
    "  -h, --help           help for create\n"
    "  -n, --name string    Application name (required)\n";

// The usage block after an unmatched help topic: the root was not processed, so it has no
// switches and no "Flags:" section.
constexpr const char* kHelpCommandHelp =
    "Help provides help for any command in the application.\n"
    "Simply type skelmar help [path to command] for full details.\n"
    "\n"
    "Usage:\n"
    "  skelmar help [command] [flags]\n"
    "\n"
    "Flags:\n"
    "  -h, --help   help for help\n";

// The expected text is held as a std::string so that both the joined strings and the plain
// literals above fit in one table.
struct HelpCase {
  std::vector<std::string> args;
  std::string want;
};

// The recorder comes before the tree that is built from it, and outlives it on destruction.
class CommandlineHelpOutput : public ::testing::Test {
 protected:
  Recorder recorder;
  std::unique_ptr<Command> root = buildRecordedTree(recorder);
};

// Help reaches the same text by three routes: the switch, a group run without a child, and the
// help command. The help command goes down as far as the words match, so "help messages nosuch"
// stops at "messages" and shows its text, and a "--" among the words is not taken as a topic.
TEST_F(CommandlineHelpOutput, GoldenTextsOnStandardOutput) {
  const HelpCase cases[] = {
      {{}, kRootHelp},
      {{"--help"}, kRootHelp},
      {{"messages"}, kMessagesHelp},
      {{"messages", "-h"}, kMessagesHelp},
      // A word that names no child of a group is ignored: the group's help, status 0.
      {{"messages", "nosuch"}, kMessagesHelp},
      {{"messages", "list", "--help"}, kMessagesListHelp},
      {{"send", "-h"}, kSendHelp},
      {{"config", "--help"}, kConfigHelp},
      {{"config", "set", "-h"},
       "Set a configuration value\n\nUsage:\n  skelmar config set <key> <value> [flags]\n\n"
       "Flags:\n  -h, --help   help for set\n"},
      {{"applications"}, kApplicationsHelp},
      // The path shown is built from names, not from the alias typed.
      {{"apps"}, kApplicationsHelp},
      {{"apps", "create", "--help"}, kApplicationsCreateHelp},
      {{"auth", "--help"},
       "Authenticate with your Skelmar API key.\nYour API key can be found in your Skelmar "
       "dashboard at " SKELMAR_WEBSITE_URL "/account/apikeys\n\n"
       "Usage:\n  skelmar auth <api-key> [flags]\n\nFlags:\n  -h, --help   help for auth\n"},
      {{"messages", "get", "--help"}, kMessagesGetHelp},
      // The help command shows the same texts.
      {{"help"}, kRootHelp},
      {{"help", "messages"}, kMessagesHelp},
      {{"help", "messages", "list"}, kMessagesListHelp},
      {{"help", "apps", "create"}, kApplicationsCreateHelp},
      {{"help", "messages", "nosuch"}, kMessagesHelp},
      {{"help", "help"}, kHelpCommandHelp},
      {{"help", "--", "send"}, kSendHelp},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    CommandLineResult r = runRecordedTree(root, recorder, c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.want);
    EXPECT_EQ(r.err, "");
  }
  // Commands with a handler, such as "send" and "config", are in the table too; asking for their
  // help must not run them.
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(CommandlineHelpOutput, VersionLine) {
  // The first element spells out its type so that the compiler can deduce the list's element type;
  // the second is then converted to it.
  for (std::vector<std::string> args : {std::vector<std::string>{"--version"}, {"-v"}}) {
    CommandLineResult r = runRecordedTree(root, recorder, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "skelmar version 1.0.0\n");
    EXPECT_EQ(r.err, "");
  }
}

// A topic is unknown when its first word matches no command, and then all the words are repeated
// in the message. Matching respects case, so "Messages" is unknown.
TEST_F(CommandlineHelpOutput, UnknownHelpTopicGoesToStandardErrorWithStatusZero) {
  // A back-quote or a newline forces the escaped form, while a tab and an accented letter stay as
  // they are. The byte order mark and the invalid byte are escaped as well. The mark is a separate
  // literal because the "b" of "bom" would otherwise be read as another hexadecimal digit of the
  // escape.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"help", "nosuch"}, "Unknown help topic [`nosuch`]\n"},
      {{"help", "nosuch", "other"}, "Unknown help topic [`nosuch` `other`]\n"},
      {{"help", "Messages"}, "Unknown help topic [`Messages`]\n"},
      // Words that cannot stand between back-quotes are shown quoted instead.
      {{"help", "a`b", "x\ny"}, "Unknown help topic [\"a`b\" \"x\\ny\"]\n"},
      {{"help", "tab\there"}, "Unknown help topic [`tab\there`]\n"},
      {{"help",
        "\xEF\xBB\xBF"
        "bom",
        "caf\xC3\xA9", "\xFF"},
       "Unknown help topic [\"\\ufeffbom\" `caf\xC3\xA9` \"\\xff\"]\n"},
  };
  for (const auto& [args, line] : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    CommandLineResult r = runRecordedTree(root, recorder, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // There is no "Error: " prefix and no extra empty line, unlike the output of a failed command.
    EXPECT_EQ(r.err, line + kRootUsageWithoutFlags);
  }
}

// The unknown topic in the middle prints a root block without flags; the full help must come out
// unchanged after it.
TEST_F(CommandlineHelpOutput, RunningTwiceGivesTheSameText) {
  EXPECT_EQ(runRecordedTree(root, recorder, {}).out, kRootHelp);
  EXPECT_EQ(runRecordedTree(root, recorder, {"help", "nosuch"}).err,
            std::string("Unknown help topic [`nosuch`]\n") + kRootUsageWithoutFlags);
  EXPECT_EQ(runRecordedTree(root, recorder, {}).out, kRootHelp);
}

// A `completion` of the program's own replaces the framework's; once it has a runnable child it
// is listed like any group.
TEST_F(CommandlineHelpOutput, CompletionWithAShellIsListed) {
  // The addition puts a completion command into the program itself, so the framework must find the
  // name taken and add none.
  root = buildRecordedTree(recorder, [this](Command& program) {
    auto completion = std::make_unique<Command>("completion");
    completion->shortText = "Generate the autocompletion script for the specified shell";
    auto bash = std::make_unique<Command>("bash");
    bash->shortText = "Generate the autocompletion script for bash";
    // The handler makes this child runnable, which is what gets its parent listed.
    bash->handler = recorder.handler();
    completion->addCommand(std::move(bash));
    program.addCommand(std::move(completion));
  });

  CommandLineResult r = runCommandLine(*root, {});
  // Searching for three neighbouring lines checks the alphabetical place and the column together.
  // The names fill 13 columns, one more than "applications", the longest, so "completion" is
  // followed by three blanks.
  EXPECT_NE(r.out.find("  auth         Authenticate with your API key\n"
                       "  completion   Generate the autocompletion script for the specified shell\n"
                       "  config       Show current configuration\n"),
            std::string::npos)
      << r.out;
  // Each comparison adds 0 or 1, so the sum is the number of children with that name.
  int completions = 0;
  for (const auto& child : root->children())
    completions += child->name() == "completion";
  EXPECT_EQ(completions, 1);
}

// Lines are sorted by name whatever the order of adding. The widest entry, "--count int", puts the
// descriptions at column 20, and the second line of a two-line help is indented by the same 20
// blanks. A default equal to zero or false is left out.
TEST(CommandlineFlagListing, AlignsAndShowsNonZeroDefaults) {
  Command tool("tool");
  tool.addStringFlag("a", 'a', "x\"y", "quoted default")
      .addIntFlag("count", 0, -3, "negative default")
      .addIntFlag("zero", 'z', 0, "no default shown")
      .addSwitch("on", 0, "switch on by default")
      .addSwitch("off", 'o', "two lines\nof help");
  // The addSwitch calls above pass no default, so a switch that starts on is filled in by hand.
  Flag on;
  on.name = "yes";
  on.type = FlagType::Switch;
  on.defaultSwitch = true;
  on.help = "on";
  tool.addFlag(on);
  EXPECT_EQ(flagListing(tool),
            "  -a, --a string    quoted default (default \"x\\\"y\")\n"
            "      --count int   negative default (default -3)\n"
            "  -o, --off         two lines\n"
            "                    of help\n"
            "      --on          switch on by default\n"
            "      --yes         on (default true)\n"
            "  -z, --zero int    no default shown");
}

// The name field is at least 11 wide and a blank follows it: four characters are filled with eight
// blanks to make 12. Counting bytes would give seven and shift the description.
TEST(CommandlineFlagListing, UsageBlockTrimsTrailingSpaceAndFillsNamesByCharacter) {
  Command root("tool");
  root.addStringFlag("x", 0, "", "");  // no help text: the line would end in blanks
  auto child = std::make_unique<Command>("caf\xC3\xA9");  // four characters, five bytes
  child->shortText = "accented";
  child->handler = [](Invocation&) { return 0; };
  root.addCommand(std::move(child));
  // The flag section holds only "--x", because this root was neither run nor given the automatic
  // commands and so has no help switch.
  EXPECT_EQ(usageText(root),
            std::string("Usage:\n  tool [command]\n\nAvailable Commands:\n") + "  caf\xC3\xA9" +
                std::string(8, ' ') +
                "accented\n\n"
                "Flags:\n      --x string\n\n"
                "Use \"tool [command] --help\" for more information about a command.\n");
}

// The hidden name has 21 letters and is not listed, yet it sets the width: "a" and 21 blanks fill
// the field and its separating blank.
TEST(CommandlineFlagListing, NameFieldGrowsWithTheLongestChildIncludingHiddenOnes) {
  Command root("tool");
  for (const char* use : {"a", "averyveryverylongname"}) {
    auto child = std::make_unique<Command>(use);
    child->handler = [](Invocation&) { return 0; };
    // Going through string_view compares the letters; two plain pointers would be compared by
    // address.
    child->hidden = std::string_view(use) != "a";
    child->shortText = "s";
    root.addCommand(std::move(child));
  }
  EXPECT_EQ(usageText(root),
            std::string("Usage:\n  tool [command]\n\nAvailable Commands:\n") + "  a" +
                std::string(21, ' ') +
                "s\n\n"
                "Use \"tool [command] --help\" for more information about a command.\n");
}

}  // namespace
}  // namespace skelmar::commandline
