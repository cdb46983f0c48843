// Shell completion: the candidates the hidden request command answers, and the `completion`
// command with its four shells.
#include <gtest/gtest.h>

#include "commandline/automatic_commands.h"
#include "commandline/completion_request.h"
#include "commandline/completion_template.h"
#include "testlib/recorded_tree.h"

namespace skelmar::commandline {
namespace {

using testlib::buildRecordedTree;
using testlib::CommandLineResult;
using testlib::Recorder;
using testlib::runCommandLine;
using testlib::runRecordedTree;
using Words = std::vector<std::string>;

constexpr const char* kRootChildren =
    "apikeys\tManage API keys\n"
    "applications\tManage applications\n"
    "auth\tAuthenticate with your API key\n"
    "completion\tGenerate the autocompletion script for the specified shell\n"
    "config\tShow current configuration\n"
    "devices\tManage devices\n"
    "help\tHelp about any command\n"
    "logout\tRemove stored API key\n"
    "messages\tManage messages\n"
    "profile\tShow your profile information\n"
    "send\tQuick send a notification (shortcut for 'messages send')\n"
    "webhooks\tManage webhooks\n";

constexpr const char* kMessagesChildren =
    "delete\tDelete a message\n"
    "get\tGet a specific message\n"
    "list\tList all messages\n"
    "send\tSend a new message/notification\n";

constexpr const char* kTitle = "--title\tMessage title (required)\n-t\tMessage title (required)\n";
constexpr const char* kMessage =
    "--message\tMessage content (required)\n-m\tMessage content (required)\n";

class CommandlineCompletion : public ::testing::Test {
 protected:
  Recorder recorder;
  std::unique_ptr<Command> root = buildRecordedTree(recorder);
};

// The answer: one "value\tdescription" line per candidate, then ":0" when the shell may offer
// file names, ":1" when it may not.
TEST_F(CommandlineCompletion, OffersWhatTheTreeAllows) {
  const std::string none = ":0\n";  // nothing from the program, file names allowed
  const std::string noFiles = ":1\n";
  const std::pair<Words, std::string> cases[] = {
      // Children by name, the framework's `help` and `completion` included; never files.
      {{""}, kRootChildren + noFiles},
      {{}, kRootChildren + noFiles},
      {{"me"}, "messages\tManage messages\n" + noFiles},
      {{"__"}, noFiles},  // the request command itself is never offered
      {{"messages", ""}, kMessagesChildren + noFiles},
      {{"apps", "cr"}, "create\tCreate a new application\n" + noFiles},
      {{"keys", "l"}, "list\tList all API keys\n" + noFiles},
      {{"config", ""}, "set\tSet a configuration value\n" + noFiles},
      // A positional word after the command: no children, and still no files where it has some.
      {{"config", "x", ""}, noFiles},
      // Without listed children: files, and the required flags not typed yet.
      {{"messages", "get", ""}, none},
      {{"send", ""}, kMessage + (kTitle + none)},
      {{"send", "t"}, none},
      {{"send", "-t", "x", ""}, kMessage + none},
      {{"send", "-mt", ""}, kTitle + none},  // -m took "t" as its value
      // A word beginning with "-": required flags first, else every flag not typed yet.
      {{"send", "-"}, kMessage + (kTitle + noFiles)},
      {{"send", "--t"}, "--title\tMessage title (required)\n" + noFiles},
      {{"send", "--title=", "-"}, kMessage + noFiles},  // an empty value counts as typed
      {{"send", "--a"}, "--application\tApplication TID\n" + noFiles},
      {{"send", "-t", "x", "-m", "y", "-"},
       "--application\tApplication TID\n-a\tApplication TID\n"
       "--device\tDevice TID (use 'all' for all devices)\n"
       "-d\tDevice TID (use 'all' for all devices)\n"
       "--help\thelp for send\n-h\thelp for send\n" +
           noFiles},
      {{"messages", "list", "--"},
       "--device\tFilter by device TID\n--help\thelp for list\n"
       "--limit\tNumber of messages to show\n--sort\tSort order (asc or desc)\n" +
           noFiles},
      {{"messages", "--limit", "5", "list", "--"},  // a flag before the command word
       "--device\tFilter by device TID\n--help\thelp for list\n"
       "--sort\tSort order (asc or desc)\n" +
           noFiles},
      {{"-"},
       "--help\thelp for skelmar\n-h\thelp for skelmar\n"
       "--version\tversion for skelmar\n-v\tversion for skelmar\n" +
           noFiles},
      {{"send", "-x"}, noFiles},
      // After the help or version switch: nothing, no files.
      {{"messages", "-h", ""}, noFiles},
      {{"--help", ""}, noFiles},
      {{"-v", "me"}, noFiles},
      // A flag that waits for its value, or a value after "=": nothing, files allowed.
      {{"messages", "list", "--limit", ""}, none},
      {{"send", "-t", ""}, none},
      {{"send", "-m", "-"}, none},
      {{"messages", "list", "--sort=a"}, none},
      {{"send", "-t=x"}, none},
      // Words that select nothing, or that do not parse: nothing, files allowed.
      {{"nosuch", ""}, none},
      {{"Messages", ""}, none},
      {{"messages", "--bogus", ""}, none},
      {{"send", "--", "-"}, none},
      // After `help`: the children of the command the words after it select.
      {{"help", "mes"}, "messages\tManage messages\n" + noFiles},
      {{"help", ""}, kRootChildren + noFiles},
      {{"help", "messages", ""}, kMessagesChildren + noFiles},
      {{"help", "messages", "get", ""}, none},
      {{"help", "nosuch", ""}, none},
      // `completion` and its shells: their children and flags only, never files.
      {{"completion", ""},
       "bash\tGenerate the autocompletion script for bash\n"
       "fish\tGenerate the autocompletion script for fish\n"
       "powershell\tGenerate the autocompletion script for powershell\n"
       "zsh\tGenerate the autocompletion script for zsh\n" +
           noFiles},
      {{"completion", "bash", ""}, noFiles},
      {{"completion", "zsh", "-"},
       "--help\thelp for zsh\n-h\thelp for zsh\n"
       "--no-descriptions\tdisable completion descriptions\n" +
           noFiles},
  };
  for (const auto& [words, answer] : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    Words args{"__complete"};
    args.insert(args.end(), words.begin(), words.end());
    CommandLineResult r = runRecordedTree(root, recorder, args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, answer);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(CommandlineCompletion, NoDescAliasLeavesDescriptionsOut) {
  CommandLineResult r = runRecordedTree(root, recorder, {"__completeNoDesc", "send", "-"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "--message\n-m\n--title\n-t\n:1\n");
}

// Only the first line of a description goes out, with tabs as spaces: the scripts read one
// candidate per line and split it at the first tab.
TEST(CommandlineCompletionAnswer, DescriptionIsOneLineWithoutTabs) {
  Completion completion{{{"a", "one\ttwo\nthree"}, {"b", ""}, {"c", "\r\nhidden"}}, true};
  EXPECT_EQ(formatCompletion(completion, true), "a\tone two\nb\nc\n:0\n");
  EXPECT_EQ(formatCompletion(completion, false), "a\nb\nc\n:0\n");
}

// The request command exists only in a run whose first command word names it.
TEST_F(CommandlineCompletion, RequestCommandOnlyWhenNamedFirst) {
  CommandLineResult help = runRecordedTree(root, recorder, {"help", "__complete"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.err.starts_with("Unknown help topic [`__complete`]\n")) << help.err;

  CommandLineResult word = runRecordedTree(root, recorder, {"__completeX"});
  EXPECT_EQ(word.status, 1);
  EXPECT_EQ(word.err,
            "Error: unknown command \"__completeX\" for \"skelmar\"\n"
            "Run 'skelmar --help' for usage.\n");

  // A completion run leaves nothing behind: the next run knows no request command.
  EXPECT_EQ(runRecordedTree(root, recorder, {"__complete", ""}).status, 0);
  EXPECT_EQ(runRecordedTree(root, recorder, {"help", "__complete"}).err, help.err);
}

// The request command takes every word as typed: switches that look like its own are words of
// the command line being completed.
TEST_F(CommandlineCompletion, RequestWordsAreNotItsOwnFlags) {
  CommandLineResult r = runRecordedTree(root, recorder, {"__complete", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "--help\thelp for skelmar\n:1\n");
}

TEST_F(CommandlineCompletion, CompletionAloneShowsItsShells) {
  CommandLineResult r = runRecordedTree(root, recorder, {"completion"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Generate the autocompletion script for skelmar for the specified shell.\n"
            "See each sub-command's help for details on how to use the generated script.\n"
            "\n"
            "Usage:\n"
            "  skelmar completion [command]\n"
            "\n"
            "Available Commands:\n"
            "  bash        Generate the autocompletion script for bash\n"
            "  fish        Generate the autocompletion script for fish\n"
            "  powershell  Generate the autocompletion script for powershell\n"
            "  zsh         Generate the autocompletion script for zsh\n"
            "\n"
            "Flags:\n"
            "  -h, --help   help for completion\n"
            "\n"
            "Use \"skelmar completion [command] --help\" for more information about a command.\n");
  EXPECT_EQ(runRecordedTree(root, recorder, {"completion", "nosuch"}).out, r.out);
}

constexpr const char* kShellFlags =
    "Flags:\n"
    "  -h, --help              help for bash\n"
    "      --no-descriptions   disable completion descriptions\n";

// `completion bash` never shows " [flags]" in its use line; the other shells do.
TEST_F(CommandlineCompletion, ShellUsageLines) {
  CommandLineResult bash = runRecordedTree(root, recorder, {"completion", "bash", "--help"});
  EXPECT_EQ(bash.status, 0);
  EXPECT_TRUE(
      bash.out.ends_with(std::string("\n\nUsage:\n  skelmar completion bash\n\n") + kShellFlags))
      << bash.out;
  for (const std::string shell : {"zsh", "fish", "powershell"}) {
    CommandLineResult r = runRecordedTree(root, recorder, {"completion", shell, "-h"});
    EXPECT_NE(r.out.find("\n\nUsage:\n  skelmar completion " + shell + " [flags]\n\nFlags:\n"),
              std::string::npos)
        << r.out;
  }
}

TEST_F(CommandlineCompletion, ShellRefusesPositionalWords) {
  for (const Words& args :
       {Words{"completion", "bash", "extra"}, Words{"completion", "bash", "--no-descriptions", "x"},
        Words{"completion", "bash", "--", "extra"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    CommandLineResult r = runRecordedTree(root, recorder, args);
    const std::string word = args.back();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: unknown command \"" + word +
                         "\" for \"skelmar completion bash\"\n"
                         "Usage:\n  skelmar completion bash\n\n" +
                         kShellFlags + "\n");
  }
}

// Each shell writes a script for the root's name that runs the request command, the alias
// without descriptions when asked to; the long text tells how to load it.
TEST_F(CommandlineCompletion, ShellsWriteScriptsThatRunTheRequest) {
  const std::pair<std::string, Words> shells[] = {
      {"bash",
       {"source <(skelmar completion bash)",
        "skelmar completion bash > /etc/bash_completion.d/skelmar",
        "skelmar completion bash > $(brew --prefix)/etc/bash_completion.d/skelmar",
        "bash-completion"}},
      {"zsh",
       {"echo \"autoload -U compinit; compinit\" >> ~/.zshrc", "source <(skelmar completion zsh)",
        "skelmar completion zsh > \"${fpath[1]}/_skelmar\"",
        "skelmar completion zsh > $(brew --prefix)/share/zsh/site-functions/_skelmar"}},
      {"fish",
       {"skelmar completion fish | source",
        "skelmar completion fish > ~/.config/fish/completions/skelmar.fish"}},
      {"powershell", {"skelmar completion powershell | Out-String | Invoke-Expression"}},
  };
  for (const auto& [shell, loading] : shells) {
    SCOPED_TRACE(shell);
    CommandLineResult plain = runRecordedTree(root, recorder, {"completion", shell});
    CommandLineResult bare =
        runRecordedTree(root, recorder, {"completion", shell, "--no-descriptions"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(bare.status, 0);
    EXPECT_EQ(plain.err + bare.err, "");
    EXPECT_NE(plain.out.find("skelmar"), std::string::npos);
    EXPECT_NE(plain.out.find("__complete "), std::string::npos);
    EXPECT_EQ(plain.out.find("__completeNoDesc"), std::string::npos);
    EXPECT_NE(bare.out.find("__completeNoDesc "), std::string::npos);
    EXPECT_EQ(plain.out.find("{{"), std::string::npos) << "a placeholder left unfilled";
    const std::string help = runRecordedTree(root, recorder, {"completion", shell, "--help"}).out;
    for (const std::string& line : loading)
      EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

// The scripts take the root's name, and a name unfit for a function name only in function names.
TEST(CommandlineCompletionScripts, FollowTheRootsName) {
  Recorder recorder;
  Command root("my-tool");
  auto child = std::make_unique<Command>("run");
  child->handler = recorder.handler();
  root.addCommand(std::move(child));
  attachAutomaticCommands(root);
  CommandLineResult r = runCommandLine(root, {"completion", "bash"});
  EXPECT_NE(r.out.find("complete -F _my_tool_completion my-tool\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("skelmar"), std::string::npos);
}

TEST(CompletionTemplate, FillsPlaceholdersAndKeepsEverythingElse) {
  const struct {
    const char* text;
    const char* name;
    const char* filled;
  } cases[] = {
      {"{{NAME}} {{FUNC}} {{REQUEST}}", "my-tool.2", "my-tool.2 my_tool_2 __complete"},
      {"_{{FUNC}}_completion() {", "skelmar", "_skelmar_completion() {"},
      {"${words[@]} {x} {{ {{NAMES}} {{", "s", "${words[@]} {x} {{ {{NAMES}} {{"},
      {"{{{NAME}}}", "s", "{s}"},
      {"", "s", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fillCompletionTemplate(c.text, c.name, "__complete"), c.filled) << c.text;
}

}  // namespace
}  // namespace skelmar::commandline
