// The completion scripts in the real shells: each test loads the script the program prints into
// bash (with bash-completion), zsh or fish, asks the shell's completion machinery for the
// candidates of a command line, and compares what the shell would offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testlib/child_process.h"
#include "testlib/temp_dir.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

constexpr const char* kBashCompletion = "/usr/share/bash-completion/bash_completion";

// Calls the function that `complete -p skelmar` names with COMP_WORDS, COMP_CWORD, COMP_LINE
// and COMP_POINT set for the line in $1 (split at blanks; a line that ends in a blank ends with
// an empty word), and prints COMPREPLY, one entry per line. Further arguments go to
// `skelmar completion bash`. With $LOAD = installed, the script is not sourced: bash-completion's
// default handler finds it, as on the first Tab after a command without completion.
constexpr const char* kBashDriver = R"script(
source /usr/share/bash-completion/bash_completion || exit 3
if [[ $LOAD == installed ]]; then
  loader=$(complete -p -D) || exit 4
  loader=${loader#*-F }
  "${loader%% *}" skelmar
  (($? == 124)) || exit 4
else
  source <(skelmar completion bash "${@:2}") || exit 4
fi
compspec=$(complete -p skelmar) || exit 5
func=${compspec#*-F }
func=${func%% *}
COMP_LINE=$1
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_TYPE=9
COMPREPLY=()
"$func" skelmar "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
)script";

// The .zshrc of the interactive zsh that the driver below types into: compinit (its dump kept
// beside this file, so that only the first shell of a test scans $fpath), the script either
// sourced, installed as _skelmar in a directory of $fpath ($LOAD = fpath), or found in the
// site-functions of the install prefix $PREFIX ($LOAD = installed), a compadd that also writes
// every match it adds to $CAPTURE, and Tab bound to a completion widget that writes "::done" when
// completion has finished.
constexpr const char* kZshRc = R"script(
if [[ $LOAD == fpath ]]; then
  mkdir -p $ZDOTDIR/functions
  skelmar completion zsh >| $ZDOTDIR/functions/_skelmar
  fpath=($ZDOTDIR/functions $fpath)
elif [[ $LOAD == installed ]]; then
  fpath=($PREFIX/share/zsh/site-functions $fpath)
fi
autoload -U compinit
compinit -u -d $ZDOTDIR/.zcompdump
if [[ $LOAD == source ]]; then
  source <(skelmar completion zsh)
fi
compadd() {
  local arg
  for arg in "$@"; do
    [[ $arg == (-|--) ]] && break
    # Calls that only fill arrays add nothing.
    if [[ $arg == -[OAD] ]]; then builtin compadd "$@"; return; fi
  done
  local -a matches
  builtin compadd -A matches "$@"
  (( ${#matches} )) && print -rl -- "${matches[@]}" >>| $CAPTURE
  builtin compadd "$@"
}
_capture_complete() {
  _main_complete
  print -r -- '::done' >>| $CAPTURE
}
zle -C _capture_complete complete-word _capture_complete
bindkey '^I' _capture_complete
print -r -- '::ready' >>| $CAPTURE
)script";

// Starts an interactive zsh on a pseudo-terminal, types the line in $1 and a Tab, and prints the
// matches the completion added.
constexpr const char* kZshDriver = R"script(
zmodload zsh/zpty zsh/zselect || exit 3
: >| $CAPTURE
wait_for() {
  local i junk
  for i in {1..6000}; do
    [[ "$(<$CAPTURE)" == *$1* ]] && return 0
    while zpty -rt z junk 2>/dev/null; do :; done
    zselect -t 1
  done
  return 1
}
zpty z zsh -d -i
wait_for '::ready' || { print -u2 'zsh did not start'; exit 4; }
: >| $CAPTURE
zpty -w -n z "$1"$'\t'
wait_for '::done' || { print -u2 'completion did not finish'; exit 5; }
zpty -d z
print -r -- "${$(<$CAPTURE)%::done}"
)script";

// Loads the script into fish and prints what `complete -C` gives for the line in $1: one
// candidate per line, its description after a tab. Further arguments go to
// `skelmar completion fish`.
constexpr const char* kFishCommand =
    "skelmar completion fish $argv[2..] | source; or exit 4; complete --do-complete=$argv[1]";
// The same with the script found in the install prefix's vendor_completions.d, put in front of
// $fish_complete_path.
constexpr const char* kFishInstalledCommand =
    "set -p fish_complete_path $argv[2]/share/fish/vendor_completions.d; "
    "complete --do-complete=$argv[1]";

// Every candidate on the common command lines; the working directory holds notes.txt, which
// shows where the shell may offer file names.
struct Case {
  std::string line;
  Words offered;  // in ascending byte order
};
const Case kCases[] = {
    {"skelmar ",
     {"apikeys", "applications", "auth", "completion", "config", "devices", "help", "logout",
      "messages", "profile", "send", "webhooks"}},
    {"skelmar messages ", {"delete", "get", "list", "send"}},
    {"skelmar apps cr", {"create"}},
    {"skelmar send -", {"--message", "--title", "-m", "-t"}},
    // The program offers no flag value; the shell is left its file names.
    {"skelmar messages list --limit ", {"notes.txt"}},
    {"skelmar messages get ", {"notes.txt"}},
    {"skelmar help mes", {"messages"}},
};

Words lines(const std::string& text) {
  Words words;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) words.push_back(line);
  }
  return words;
}

// The candidates' names (before a tab), each once, in ascending byte order.
Words names(const Words& entries) {
  Words names;
  for (const std::string& entry : entries)
    names.push_back(entry.substr(0, entry.find('\t')));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

class ShellCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin);
    fs::create_symlink(SKELMAR_BINARY, bin / "skelmar");
    fs::create_directories(home);
    fs::create_directories(work);
    writeFile(work / "notes.txt", "");
  }

  // Runs the shell in the working directory with a fresh home, the program on PATH and
  // nothing else of the test's environment; fails the test unless it ends with status 0 and
  // nothing on standard error. Gives the lines it printed.
  Words runShell(const Words& argv, Words env = {}) {
    env.push_back("HOME=" + home.string());
    env.push_back("PATH=" + programDir.string() + ":/usr/local/bin:/usr/bin:/bin");
    env.push_back("TERM=dumb");
    ChildResult r = runChild(argv, env, {.workingDirectory = work});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return lines(r.out);
  }

  Words bash(const std::string& line, const Words& flags = {}, Words env = {}) {
    writeFile(dir / "complete.bash", kBashDriver);
    Words argv{findProgram("bash"), "--norc", "--noprofile", (dir / "complete.bash").string(),
               line};
    argv.insert(argv.end(), flags.begin(), flags.end());
    return runShell(argv, std::move(env));
  }

  Words zsh(const std::string& line, const std::string& load = "source") {
    fs::create_directories(dir / "zsh");
    writeFile(dir / "zsh" / ".zshrc", kZshRc);
    writeFile(dir / "drive.zsh", kZshDriver);
    return runShell({findProgram("zsh"), "-f", (dir / "drive.zsh").string(), line},
                    {"ZDOTDIR=" + (dir / "zsh").string(), "CAPTURE=" + (dir / "capture").string(),
                     "LOAD=" + load, "PREFIX=" + prefix.string()});
  }

  // Installs the program's component of this build under `prefix`, as `cmake --install` does for
  // a user, and runs the installed program from then on.
  void installIntoPrefix() {
    ChildResult r = runChild({CMAKE_COMMAND, "--install", SKELMAR_BUILD_DIR, "--prefix",
                              prefix.string(), "--component", "skelmar"},
                             {"PATH=/usr/local/bin:/usr/bin:/bin"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    programDir = prefix / "bin";
    ASSERT_TRUE(fs::exists(programDir / "skelmar"));
  }

  Words fish(const std::string& line, const Words& flags = {}) {
    Words argv{findProgram("fish"), "--no-config", "-c", kFishCommand, line};
    argv.insert(argv.end(), flags.begin(), flags.end());
    return runShell(argv);
  }

  TempDir dir;
  fs::path home = dir / "home";
  fs::path bin = dir / "bin";
  fs::path work = dir / "work";
  fs::path prefix = dir / "prefix";
  fs::path programDir = bin;  // where PATH finds skelmar
};

#define SKIP_WITHOUT(program) \
  if (findProgram(program).empty()) GTEST_SKIP() << program " is not installed here"

TEST_F(ShellCompletion, Bash) {
  SKIP_WITHOUT("bash");
  if (!fs::exists(kBashCompletion)) GTEST_SKIP() << "bash-completion is not installed here";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(names(bash(c.line, {"--no-descriptions"})), c.offered);
  }
}

// With more than one candidate the descriptions stand beside the names (bash inserts only the
// names' common beginning); a single candidate comes alone.
TEST_F(ShellCompletion, BashShowsDescriptions) {
  SKIP_WITHOUT("bash");
  if (!fs::exists(kBashCompletion)) GTEST_SKIP() << "bash-completion is not installed here";
  EXPECT_EQ(bash("skelmar messages "),
            (Words{"delete  (Delete a message)", "get  (Get a specific message)",
                   "list  (List all messages)", "send  (Send a new message/notification)"}));
  EXPECT_EQ(bash("skelmar apps cr"), Words{"create"});
}

TEST_F(ShellCompletion, Zsh) {
  SKIP_WITHOUT("zsh");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(names(zsh(c.line)), c.offered);
  }
}

// Installed as _skelmar in a directory of $fpath, the same file works as the completion
// function itself.
TEST_F(ShellCompletion, ZshFromFpath) {
  SKIP_WITHOUT("zsh");
  EXPECT_EQ(names(zsh("skelmar messages ", "fpath")), (Words{"delete", "get", "list", "send"}));
  EXPECT_EQ(names(zsh("skelmar messages get ", "fpath")), Words{"notes.txt"});
}

TEST_F(ShellCompletion, Fish) {
  SKIP_WITHOUT("fish");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(names(fish(c.line)), c.offered);
  }
}

TEST_F(ShellCompletion, FishShowsDescriptionsUnlessTurnedOff) {
  SKIP_WITHOUT("fish");
  EXPECT_EQ(fish("skelmar apps "),
            (Words{"create\tCreate a new application", "delete\tDelete an application",
                   "get\tGet a specific application", "list\tList all applications"}));
  EXPECT_EQ(fish("skelmar apps ", {"--no-descriptions"}),
            (Words{"create", "delete", "get", "list"}));
}

// Installed under a prefix other than /usr, each shell finds the script where its user points
// it at that prefix: bash-completion through BASH_COMPLETION_USER_DIR, zsh through $fpath and
// compinit, fish through $fish_complete_path.
const Words kMessagesActions = {"delete", "get", "list", "send"};

TEST_F(ShellCompletion, BashFindsTheScriptInAnInstallPrefix) {
  SKIP_WITHOUT("bash");
  if (!fs::exists(kBashCompletion)) GTEST_SKIP() << "bash-completion is not installed here";
  installIntoPrefix();
  // The installed script shows descriptions, as `skelmar completion bash` writes it by default.
  EXPECT_EQ(bash("skelmar messages ", {},
                 {"LOAD=installed",
                  "BASH_COMPLETION_USER_DIR=" + (prefix / "share/bash-completion").string()}),
            (Words{"delete  (Delete a message)", "get  (Get a specific message)",
                   "list  (List all messages)", "send  (Send a new message/notification)"}));
}

TEST_F(ShellCompletion, ZshFindsTheScriptInAnInstallPrefix) {
  SKIP_WITHOUT("zsh");
  installIntoPrefix();
  // zsh reads vendor-completions only under /usr; site-functions is the folder for every prefix.
  EXPECT_FALSE(fs::exists(prefix / "share/zsh/vendor-completions"));
  EXPECT_EQ(names(zsh("skelmar messages ", "installed")), kMessagesActions);
}

TEST_F(ShellCompletion, FishFindsTheScriptInAnInstallPrefix) {
  SKIP_WITHOUT("fish");
  installIntoPrefix();
  EXPECT_EQ(names(runShell({findProgram("fish"), "--no-config", "-c", kFishInstalledCommand,
                            "skelmar messages ", prefix.string()})),
            kMessagesActions);
}

}  // namespace
}  // namespace skelmar
