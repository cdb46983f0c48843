// The program's side of completion: the answers to the request the scripts make, and what such
// a run loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testlib/child_process.h"
#include "testlib/temp_dir.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

constexpr const char* kMessagesAnswer =
    "delete\tDelete a message\n"
    "get\tGet a specific message\n"
    "list\tList all messages\n"
    "send\tSend a new message/notification\n"
    ":1\n";

class CompletionRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stored key and a service address where nothing answers: a request would be attempted.
    fs::create_directories(home / ".skelmar");
    writeFile(home / ".skelmar" / "config.json",
              "{\n  \"api_key\": \"test-key\",\n  \"base_url\": \"http://127.0.0.1:9\"\n}");
  }

  ChildResult run(const Words& args, Words env = {}) {
    Words argv{SKELMAR_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back("HOME=" + home.str());
    env.push_back("PATH=/usr/bin:/bin");
    return runChild(argv, env, {.workingDirectory = home.path()});
  }

  TempDir home;
};

// PowerShell is not installed here. Its script runs `skelmar __complete <words before> <word>`
// (or __completeNoDesc), passing an empty word as an empty argument, and reads the lines back:
// the program must answer those requests as for the other shells.
TEST_F(CompletionRequest, AnswersThePowerShellScriptsRequests) {
  for (const auto& [flags, request] :
       {std::pair<Words, std::string>{{}, "__complete @typed"},
        std::pair<Words, std::string>{{"--no-descriptions"}, "__completeNoDesc @typed"}}) {
    Words args{"completion", "powershell"};
    args.insert(args.end(), flags.begin(), flags.end());
    ChildResult script = run(args);
    EXPECT_EQ(script.status, 0);
    EXPECT_NE(script.out.find("Register-ArgumentCompleter -Native -CommandName 'skelmar'"),
              std::string::npos);
    EXPECT_NE(script.out.find(request), std::string::npos) << script.out;
  }
  const std::pair<Words, std::string> requests[] = {
      {{"__complete", "messages", ""}, kMessagesAnswer},
      {{"__complete", "apps", "cr"}, "create\tCreate a new application\n:1\n"},
      {{"__completeNoDesc", "send", "-"}, "--message\n-m\n--title\n-t\n:1\n"},
      {{"__complete", "messages", "list", "--limit", ""}, ":0\n"},
      {{"__complete", "messages", "get", ""}, ":0\n"},
      {{"__completeNoDesc", "help", "mes"}, "messages\n:1\n"},
  };
  for (const auto& [args, answer] : requests) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ChildResult r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, answer);
    EXPECT_EQ(r.err, "");
  }
}

// Every Tab runs the program once: a completion request makes no request and never loads the
// HTTP library. The loader's own report (LD_DEBUG) names every library it opens; a run that
// makes a request shows that the check sees libcurl when it is loaded.
TEST_F(CompletionRequest, LoadsNoHttpLibrary) {
  ChildResult completion = run({"__complete", "messages", ""}, {"LD_DEBUG=libs"});
  EXPECT_EQ(completion.status, 0);
  EXPECT_EQ(completion.out, kMessagesAnswer);
  ASSERT_NE(completion.err.find("libc.so.6"), std::string::npos)
      << "the loader reported nothing: " << completion.err;
  EXPECT_EQ(completion.err.find("libcurl"), std::string::npos) << completion.err;

  ChildResult request = run({"messages", "list"}, {"LD_DEBUG=libs"});
  EXPECT_EQ(request.status, 1);
  EXPECT_NE(request.err.find("libcurl"), std::string::npos) << request.err;
}

}  // namespace
}  // namespace skelmar
