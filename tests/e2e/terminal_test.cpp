// Where the output goes: a terminal gets control characters made visible, a pipe gets the bytes
// as they are, and a closed pipe changes nothing but the missing output.
#include "testlib/cli_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

TEST_F(CliTest, ServiceTextCannotDriveTheTerminal) {
  signIn();
  server->on(
      "/v1/auth/profile",
      Reply{200, {}, R"({"username":"evil\u001b[2J\r\u0007\u009b1m\u007f\tok","email":"a\nb"})"});
  RunOptions terminal;
  terminal.stdoutIsTerminal = true;
  RunResult shown = run({"profile"}, terminal);
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(
      shown.out.find("  Username:          evil^[[2J^M^G^[[1m^?\tok\n  Email:             a\nb\n"),
      std::string::npos)
      << shown.out;
  EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);

  RunResult piped = run({"profile"});
  EXPECT_NE(piped.out.find("  Username:          evil\x1b[2J\r\x07\xc2\x9b"
                           "1m\x7f\tok\n"),
            std::string::npos)
      << piped.out;
}

TEST_F(CliTest, ClosedStandardOutputKeepsTheExitStatus) {
  signIn();
  server->on("/v1/messages", Reply{201, {}, R"({"tid":"m1"})"});
  RunOptions closed;
  closed.stdoutClosed = true;
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {{{"--help"}, 0},
               {{"config"}, 0},
               {{"send", "-t", "a", "-m", "b"}, 0},
               {{"config", "set", "nosuch", "x"}, 1}};
  for (const Case& c : cases) {
    RunResult r = run(c.args, closed);
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(server->requests().size(), 1u);
}

// Output lost for any other reason than a closed pipe (here a full disk) fails the run, also when
// the command itself succeeded: a new API key shown only there would be lost without a word.
TEST_F(CliTest, StandardOutputThatCannotBeWrittenFailsTheRun) {
  signIn();
  server->on("/v1/apikeys", Reply{201, {}, R"({"tid":"k1","key":"sk-new-secret"})"});
  for (auto args : {std::vector<std::string>{"apikeys", "create", "--name", "x"},
                    std::vector<std::string>{"config"}, std::vector<std::string>{"--version"}}) {
    std::vector<std::string> argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", SKELMAR_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = runChild(argv, {"PATH=/usr/bin:/bin", "HOME=" + home.str()});
    EXPECT_EQ(r.status, 1) << ::testing::PrintToString(args);
    EXPECT_EQ(r.err, "Error: write /dev/stdout: no space left on device\n")
        << ::testing::PrintToString(args);
  }
  EXPECT_EQ(server->requests().size(), 1u);
}

// A completion script is the command's whole output, so losing it is an error of its own.
TEST_F(CliTest, CompletionScriptThatCannotBeWrittenFails) {
  RunOptions closed;
  closed.stdoutClosed = true;
  RunResult r = run({"completion", "zsh"}, closed);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Error: write /dev/stdout: broken pipe\n"
            "Usage:\n"
            "  skelmar completion zsh [flags]\n"
            "\n"
            "Flags:\n"
            "  -h, --help              help for zsh\n"
            "      --no-descriptions   disable completion descriptions\n"
            "\n");
}

}  // namespace
}  // namespace skelmar
