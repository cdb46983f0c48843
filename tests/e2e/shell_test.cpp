// What the command line itself prints (help, version, errors), through the real program.
#include "testlib/cli_fixture.h"
#include "testlib/help_texts.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// Runs the real program with command lines that are answered from the command line alone, and
// compares exit status, standard output and standard error with exact texts. Each table pairs
// arguments with the one stream that carries text, and the other stream has to stay empty. The
// expected texts are put together from the shared usage pieces, so a change of wording in one of
// those pieces reaches the cases built on it.
const std::string kRootHelp = rootHelp(SKELMAR_WEBSITE_URL);

// Help, version and their triggers: standard output, status 0, nothing on standard error.
TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  // No arguments at all print the same text as --help. A help flag wins over a stray word ("-h
  // extra"), and "messages" followed by unknown words still prints its own help with status 0,
  // while an unknown word right after the program name is an error (next test). The help of
  // "messages send" is that of "send" with the first "skelmar send", 12 characters, replaced by
  // the longer command path.
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, kRootHelp},
      {{"--help"}, kRootHelp},
      {{"help"}, kRootHelp},
      {{"-h", "extra"}, kRootHelp},
      {{"--version"}, "skelmar version 1.0.0\n"},
      {{"-v"}, "skelmar version 1.0.0\n"},
      {{"messages"}, "Manage messages\n\n" + kMessagesUsage},
      {{"messages", "nosuch", "words"}, "Manage messages\n\n" + kMessagesUsage},
      {{"help", "messages"}, "Manage messages\n\n" + kMessagesUsage},
      {{"send", "--help"},
       "Quick send a notification (shortcut for 'messages send')\n\n" + kSendUsage},
      {{"messages", "send", "-h"},
       "Send a new message/notification\n\n" +
           std::string(kSendUsage)
               .replace(kSendUsage.find("skelmar send"), 12, "skelmar messages send")},
      {{"config", "--help"},
       "Show current configuration\n\nUsage:\n  skelmar config [flags]\n  skelmar config "
       "[command]\n\n"
       "Available Commands:\n  set         Set a configuration value\n\nFlags:\n"
       "  -h, --help   help for config\n\n"
       "Use \"skelmar config [command] --help\" for more information about a command.\n"},
      {{"auth", "--help"},
       "Authenticate with your Skelmar API key.\nYour API key can be found in your Skelmar "
       "dashboard at " SKELMAR_WEBSITE_URL "/account/apikeys\n\nUsage:\n"
       "  skelmar auth <api-key> [flags]\n\nFlags:\n  -h, --help   help for auth\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
  }
}

// An unknown command gets only a pointer to --help, with suggestions where names are close. A
// wrong argument count or a bad flag gets the usage of the command it was given to, followed by an
// empty line.
TEST_F(CliTest, FrameworkErrorsGoToStandardErrorWithStatusOne) {
  // Ends in two line breaks because the empty line after the usage is already part of it; the
  // other usage texts get theirs added in the table.
  const std::string authUsage =
      "Usage:\n  skelmar auth <api-key> [flags]\n\nFlags:\n  -h, --help   help for auth\n\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"co"},
       "Error: unknown command \"co\" for \"skelmar\"\n\nDid you mean this?\n\tconfig\n"
       "\tcompletion\n\nRun 'skelmar --help' for usage.\n"},
      {{"Messages"},
       "Error: unknown command \"Messages\" for \"skelmar\"\n\nDid you mean this?\n"
       "\tmessages\n\nRun 'skelmar --help' for usage.\n"},
      {{"hlep"},
       "Error: unknown command \"hlep\" for \"skelmar\"\nRun 'skelmar --help' for usage.\n"},
      // Invisible characters in the word show as escapes.
      {{"x\xd8\x9cy\xf3\xa0\x80\x81"},
       "Error: unknown command \"x\\u061cy\\U000e0001\" for \"skelmar\"\nRun 'skelmar --help' for "
       "usage.\n"},
      {{"auth"}, "Error: accepts 1 arg(s), received 0\n" + authUsage},
      {{"auth", "a", "b"}, "Error: accepts 1 arg(s), received 2\n" + authUsage},
      {{"send"}, "Error: required flag(s) \"message\", \"title\" not set\n" + kSendUsage + "\n"},
      {{"send", "-t", "x"}, "Error: required flag(s) \"message\" not set\n" + kSendUsage + "\n"},
      {{"send", "--bogus=1"}, "Error: unknown flag: --bogus\n" + kSendUsage + "\n"},
      {{"send", "-x"}, "Error: unknown shorthand flag: 'x' in -x\n" + kSendUsage + "\n"},
      {{"send", "-t"}, "Error: flag needs an argument: 't' in -t\n" + kSendUsage + "\n"},
      {{"send", "--title"}, "Error: flag needs an argument: --title\n" + kSendUsage + "\n"},
      {{"send", "---x"}, "Error: bad flag syntax: ---x\n" + kSendUsage + "\n"},
      {{"messages", "--version"}, "Error: unknown flag: --version\n" + kMessagesUsage + "\n"},
      // "-=" is a shorthand '=' that takes the next word as its value, command word or not.
      {{"-=", "logoutt"},
       "Error: unknown shorthand flag: '=' in -=\n" + kRootCommandsUsage +
           "\nFlags:\n  -h, --help      help for skelmar\n  -v, --version   version for skelmar\n" +
           kRootUsageClosing + "\n"},
      {{"messages", "-=", "list"},
       "Error: unknown shorthand flag: '=' in -=\n" + kMessagesUsage + "\n"},
      {{"config", "set", "key"},
       "Error: accepts 2 arg(s), received 1\nUsage:\n  skelmar config set <key> <value> [flags]\n\n"
       "Flags:\n  -h, --help   help for set\n\n"},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
  }
  // Checked once after the loop, so it covers all the runs above: a faulty command line has to
  // fail before the service is contacted, even for send.
  EXPECT_EQ(server->connections(), 0u);
}

// Unlike an unknown command, an unknown topic leaves the status at 0, though its text goes to
// standard error.
TEST_F(CliTest, UnknownHelpTopicIsReportedOnStandardErrorWithStatusZero) {
  // Two words, one with a space: each is quoted on its own in the message, so "x y" shows as a
  // single argument.
  RunResult r = run({"help", "nosuch", "x y"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Unknown help topic [`nosuch` `x y`]\n" + kRootUsageWithoutFlags);
}

}  // namespace
}  // namespace skelmar
