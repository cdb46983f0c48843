// The configuration file under local faults, through the real program: files the user cannot
// write, runs that save at the same moment, runs cut off by signals, a lock that is never let go,
// a FIFO where the file should be, a huge file, links planted by another user, and a crash that
// must not leave the key in a core dump.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "testlib/cli_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

const std::string kDefaultBaseUrl = SKELMAR_DEFAULT_BASE_URL;
constexpr uid_t kNobody = 65534;

std::string configText(const std::string& key, const std::string& url) {
  return "{\n  \"api_key\": \"" + key + "\",\n  \"base_url\": \"" + url + "\"\n}";
}

struct stat statOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

// The temporary files a save leaves beside the configuration when it is cut off.
std::vector<std::string> temporaryFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.starts_with(".config.json.tmp-")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Starts the program in the background with its output thrown away and the signals the tests
// send at their default action; gives its process ID.
pid_t start(const std::vector<std::string>& args, const std::string& home,
            const fs::path& workingDirectory = {}) {
  std::vector<std::string> strings{SKELMAR_BINARY};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<std::string> env{"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home};
  std::vector<char*> argv, envp;
  for (std::string& s : strings)
    argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : env)
    envp.push_back(s.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
  return rc == 0 ? pid : -1;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// How long one `config set` takes here, to aim signals into its lifetime.
std::chrono::microseconds lifetimeOfOneSave(const std::string& home) {
  std::chrono::microseconds longest{0};
  for (int i = 0; i < 5; ++i) {
    const auto begin = steady_clock::now();
    waitFor(start({"config", "set", "base_url", "https://timing"}, home));
    longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                    steady_clock::now() - begin));
  }
  return longest;
}

// A save cut off by SIGINT, SIGTERM or SIGHUP removes its temporary file (which holds the key)
// on the way out; the file itself is always whole, old or new.
TEST_F(CliTest, SaveCutOffBySignalsLeavesNoTemporaryFile) {
  writeConfig("kept-key", "https://start");
  const auto lifetime = lifetimeOfOneSave(home.str());
  std::mt19937 random(20261216);
  std::uniform_int_distribution<long> delay(0, lifetime.count() * 5 / 4);
  int killed = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int i = 0; i < 100; ++i) {
      const pid_t pid = start({"config", "set", "base_url", "https://new"}, home.str());
      ASSERT_GT(pid, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
      ::kill(pid, sig);
      const int status = waitFor(pid);
      if (WIFSIGNALED(status)) {
        ++killed;
        EXPECT_EQ(WTERMSIG(status), sig);
      }
      const std::string text = config();
      ASSERT_TRUE(text == configText("kept-key", "https://start") ||
                  text == configText("kept-key", "https://new") ||
                  text == configText("kept-key", "https://timing"))
          << text;
    }
  }
  EXPECT_GT(killed, 0);
  EXPECT_EQ(temporaryFiles(configFile().parent_path()), std::vector<std::string>{});
}

// SIGKILL cannot be caught: the file stays whole, and the next save removes the temporary files
// left by earlier runs once they are older than a minute (a fresh one may be another run's).
TEST_F(CliTest, NextSaveRemovesTemporaryFilesOfKilledRuns) {
  writeConfig("kept-key", "https://start");
  const fs::path dir = configFile().parent_path();
  const auto lifetime = lifetimeOfOneSave(home.str());
  std::mt19937 random(1216);
  std::uniform_int_distribution<long> delay(0, lifetime.count() * 5 / 4);
  for (int i = 0; i < 100; ++i) {
    const pid_t pid = start({"config", "set", "base_url", "https://new"}, home.str());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    waitFor(pid);
    const std::string text = config();
    ASSERT_TRUE(text == configText("kept-key", "https://start") ||
                text == configText("kept-key", "https://new") ||
                text == configText("kept-key", "https://timing"))
        << text;
  }
  // Leftovers of the loop and two planted ones, all made older than a minute but one.
  writeFile(dir / ".config.json.tmp-Old123", "{\"api_key\": \"leaked\"}");
  writeFile(dir / "config.json.bak", "mine");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
  for (const std::string& name : temporaryFiles(dir))
    fs::last_write_time(dir / name, old);
  writeFile(dir / ".config.json.tmp-New456", "{}");

  RunResult r = run({"config", "set", "base_url", "https://final"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(config(), configText("kept-key", "https://final"));
  EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>{".config.json.tmp-New456"});
  EXPECT_TRUE(fs::exists(dir / "config.json.bak"));
}

// Two runs that change different settings at the same moment both keep their change.
TEST_F(CliTest, SavesAtTheSameMomentKeepEveryChange) {
  struct Case {
    std::vector<std::string> first, second;
    std::string key, url;  // what the file holds after both
  } cases[] = {
      {{"config", "set", "base_url", "https://changed"},
       {"config", "set", "api_key", "changed-key"},
       "changed-key",
       "https://changed"},
      {{"logout"}, {"config", "set", "base_url", "https://changed"}, "", "https://changed"},
  };
  for (const Case& c : cases) {
    int lost = 0;
    for (int trial = 0; trial < 25; ++trial) {
      writeConfig("old-key", "https://old");
      RunResult a, b;
      std::thread first([&] { a = run(c.first); });
      std::thread second([&] { b = run(c.second); });
      first.join();
      second.join();
      ASSERT_EQ(a.status, 0) << a.out;
      ASSERT_EQ(b.status, 0) << b.out;
      if (config() != configText(c.key, c.url)) ++lost;
    }
    EXPECT_EQ(lost, 0) << ::testing::PrintToString(c.first) << " and "
                       << ::testing::PrintToString(c.second);
  }
  // auth saves after its request: the key it verified and the base URL set meanwhile both stay.
  int lost = 0;
  for (int trial = 0; trial < 12; ++trial) {
    writeConfig("old-key", server->baseUrl());
    server->on("/v1/auth/profile",
               Reply{.body = "{}", .delayBeforeHeaders = std::chrono::milliseconds(50)});
    RunResult a, b;
    std::thread first([&] { a = run({"auth", "authed-key"}); });
    std::thread second([&] {
      for (int i = 0; i < 2000 && server->requests().size() <= static_cast<std::size_t>(trial); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      b = run({"config", "set", "base_url", "https://set-meanwhile"});
    });
    first.join();
    second.join();
    ASSERT_EQ(a.status, 0) << a.out;
    ASSERT_EQ(b.status, 0) << b.out;
    if (config() != configText("authed-key", "https://set-meanwhile")) ++lost;
  }
  EXPECT_EQ(lost, 0);
}

// A run stopped in the middle of a save (Ctrl-Z, a debugger) keeps the lock: the next save says
// on standard error that it waits, gives up after ten seconds and changes nothing.
TEST_F(CliTest, LockThatIsNeverLetGoFailsTheSaveAfterABoundedWait) {
  signIn("stored-key");
  server->on("/v1/auth/profile", Reply{200, {}, "{}"});
  const std::string before = config();
  const std::string lockPath = configFile().string() + ".lock";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(ready[1], "L", 1);
    for (;;)
      ::pause();
  }
  ::close(ready[1]);
  char signal = 0;
  ASSERT_EQ(::read(ready[0], &signal, 1), 1) << "the holder did not take the lock";
  ::close(ready[0]);

  const std::vector<std::vector<std::string>> commands = {
      {"config", "set", "base_url", "https://elsewhere"}, {"logout"}, {"auth", "new-key"}};
  std::vector<RunResult> results(commands.size());
  std::vector<std::thread> runs;
  for (std::size_t i = 0; i < commands.size(); ++i)
    runs.emplace_back([&, i] { results[i] = run(commands[i]); });
  for (std::thread& t : runs)
    t.join();
  ::kill(holder, SIGKILL);
  waitFor(holder);

  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::string name = ::testing::PrintToString(commands[i]);
    EXPECT_EQ(results[i].status, 1) << name;
    EXPECT_EQ(results[i].out, "Error saving config: failed to lock config: another process holds " +
                                  lockPath + " (waited 10 s)\n")
        << name;
    EXPECT_EQ(results[i].err,
              "Another process holds " + lockPath + "; waiting up to 10 s for it...\n")
        << name;
  }
  EXPECT_EQ(config(), before);
  // Once the holder is gone, saving works again.
  RunResult after = run({"config", "set", "base_url", "https://elsewhere"});
  EXPECT_EQ(after.status, 0) << after.out;
  EXPECT_EQ(after.err, "");
}

// Runs the program as an ordinary user (nobody) with the home directory given to that user: the
// tests run as root, for whom file modes alone stop nothing.
class AsUserTest : public CliTest {
 protected:
  void SetUp() override {
    if (::geteuid() == 0 && findProgram("setpriv").empty()) GTEST_SKIP() << "no setpriv";
  }
  void giveHomeAway() {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::lchown(home.path().c_str(), kNobody, kNobody), 0);
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
      ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0) << e.path();
  }
  RunResult runAsUser(const std::vector<std::string>& args) {
    std::vector<std::string> argv;
    if (::geteuid() == 0)
      argv = {findProgram("setpriv").string(), "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.push_back(SKELMAR_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    return runChild(argv, {"PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home.str()});
  }
};

// A file the user could not write in place is never replaced by a save, whatever the command.
TEST_F(AsUserTest, FileTheUserCannotWriteIsLeftAsItWas) {
  server->on("/v1/auth/profile", Reply{200, {}, "{}"});
  struct Case {
    mode_t mode;
    std::vector<std::string> args;
  } cases[] = {
      {0000, {"config", "set", "base_url", "https://elsewhere"}},
      {0000, {"logout"}},
      {0400, {"config", "set", "api_key", "other-key"}},
      {0400, {"logout"}},
      {0400, {"auth", "new-key"}},
  };
  for (const Case& c : cases) {
    const std::string name = ::testing::PrintToString(c.args) + " mode " + std::to_string(c.mode);
    writeConfig("stored-key", server->baseUrl());
    const std::string before = config();
    ASSERT_EQ(::chmod(configFile().c_str(), c.mode), 0);
    giveHomeAway();
    const ino_t inode = statOf(configFile()).st_ino;

    RunResult r = runAsUser(c.args);
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.out, "Error saving config: failed to write config: open " + configFile().string() +
                         ": Permission denied\n")
        << name;
    const struct stat after = statOf(configFile());
    EXPECT_EQ(after.st_ino, inode) << name;
    EXPECT_EQ(after.st_mode & 07777, c.mode) << name;
    EXPECT_EQ(config(), before) << name;
    EXPECT_EQ(temporaryFiles(configFile().parent_path()), std::vector<std::string>{}) << name;
    fs::remove(configFile());
  }
}

// A huge (sparse) file fails every command at once, --version included, and is not read whole.
TEST_F(CliTest, HugeConfigurationFailsAtOnceWithoutBeingRead) {
  writeConfig("big-key", "https://big");
  fs::resize_file(configFile(), std::uintmax_t{1} << 30);
  for (auto args : {std::vector<std::string>{"--version"}, std::vector<std::string>{"config"},
                    std::vector<std::string>{"config", "set", "base_url", "https://x"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error loading config: failed to read config: read " + configFile().string() +
                         ": file too large (more than 1048576 bytes)\n");
  }
  EXPECT_EQ(fs::file_size(configFile()), std::uintmax_t{1} << 30);
}

// Root with another user's home (sudo -E): a link that user planted, to the file or to its
// directory, is not followed to what is not theirs, and nothing changes; the user's own runs
// still follow it to their own files.
TEST_F(AsUserTest, RootDoesNotFollowLinksTheHomesOwnerPlanted) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as root with another user's home";
  TempDir rootsOwn;  // another program's files, root's
  const fs::path victim = rootsOwn / "settings.json";
  const std::string victimText = "{\"keep\": \"these settings\"}";
  const fs::path dir = configFile().parent_path();
  struct Case {
    std::string name;
    fs::path link, target;
    std::string refusal;
  } cases[] = {
      {"file linked to root's file", configFile(), victim, ", what it names to user 0"},
      {"dangling file link", configFile(), rootsOwn / "new.json", " and names nothing"},
      {"directory linked to root's", dir, rootsOwn.path(), ", what it names to user 0"},
      {"dangling directory link", dir, rootsOwn / "new", " and names nothing"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    writeFile(victim, victimText);
    if (c.link == configFile()) fs::create_directory(dir);
    fs::create_symlink(c.target, c.link);
    giveHomeAway();
    for (auto args : {std::vector<std::string>{"config", "set", "base_url", "https://x"},
                      std::vector<std::string>{"logout"}}) {
      RunResult r = run(args);
      EXPECT_EQ(r.status, 1) << c.name;
      EXPECT_EQ(r.err, "Error loading config: failed to read config: not following " +
                           c.link.string() + ": the symbolic link belongs to user 65534" +
                           c.refusal + "\n")
          << c.name;
    }
    EXPECT_EQ(readFile(victim), victimText) << c.name;
    fs::remove(rootsOwn / "settings.json");
    EXPECT_TRUE(fs::is_empty(rootsOwn.path())) << c.name << ": something was created there";
  }

  // The user's own link to a file of theirs serves both the user and root.
  fs::remove_all(dir);
  fs::create_directory(dir);
  writeFile(home / "elsewhere.json", configText("users-key", "https://users"));
  fs::create_symlink(home / "elsewhere.json", configFile());
  giveHomeAway();
  RunResult mine = runAsUser({"config", "set", "base_url", "https://by-user"});
  EXPECT_EQ(mine.status, 0) << mine.out;
  RunResult roots = run({"config", "set", "api_key", "by-root"});
  EXPECT_EQ(roots.status, 0) << roots.out << roots.err;
  EXPECT_EQ(readFile(home / "elsewhere.json"), configText("by-root", "https://by-user"));
  EXPECT_EQ(statOf(home / "elsewhere.json").st_uid, kNobody);
}

// A configuration that root creates in another user's home belongs to that user, who can go on
// saving it without root's help.
TEST_F(AsUserTest, WhatRootCreatesInAnotherUsersHomeStaysTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as root with another user's home";
  giveHomeAway();
  RunResult byRoot = run({"config", "set", "api_key", "set-by-root"});
  ASSERT_EQ(byRoot.status, 0) << byRoot.out;
  for (const fs::path& p :
       {configFile().parent_path(), configFile(), fs::path(configFile().string() + ".lock")})
    EXPECT_EQ(statOf(p).st_uid, kNobody) << p;
  RunResult byUser = runAsUser({"config", "set", "base_url", "https://by-user"});
  EXPECT_EQ(byUser.status, 0) << byUser.out;
  EXPECT_EQ(config(), configText("set-by-root", "https://by-user"));
}

// A FIFO (or a device) where the file should be counts as a file that cannot be read: every
// command starts with the defaults at once, and a save refuses to replace it.
TEST_F(CliTest, ConfigurationThatIsNotARegularFileIsNeitherReadNorReplaced) {
  fs::create_directories(configFile().parent_path());
  ASSERT_EQ(::mkfifo(configFile().c_str(), 0600), 0);
  RunOptions bounded;
  bounded.limit = std::chrono::seconds(20);

  RunResult version = run({"--version"}, bounded);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "skelmar version 1.0.0\n");
  RunResult shown = run({"config"}, bounded);
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("  API URL:      " + kDefaultBaseUrl + "\n  API Key:      (not set)\n"),
            std::string::npos)
      << shown.out;
  for (auto args : {std::vector<std::string>{"config", "set", "base_url", "https://x"},
                    std::vector<std::string>{"logout"}}) {
    RunResult saved = run(args, bounded);
    EXPECT_EQ(saved.status, 1);
    EXPECT_EQ(saved.out, "Error saving config: failed to write config: replace " +
                             configFile().string() + ": not a regular file\n");
    EXPECT_TRUE(S_ISFIFO(statOf(configFile()).st_mode));
  }

  // A link to a device is read as nothing at all, not as an empty (broken) file.
  fs::remove(configFile());
  fs::create_symlink("/dev/null", configFile());
  RunResult linked = run({"config"}, bounded);
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_NE(linked.out.find("  API URL:      " + kDefaultBaseUrl + "\n"), std::string::npos)
      << linked.out;
}

// A run that crashes while it holds the key in memory leaves no core dump behind.
TEST_F(CliTest, CrashLeavesNoCoreDump) {
  rlimit previous{};
  ::getrlimit(RLIMIT_CORE, &previous);
  if (previous.rlim_max == 0) GTEST_SKIP() << "core dumps are not allowed here";
  rlimit allowed{previous.rlim_max, previous.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &allowed), 0);

  signIn("core-secret-key-0123456789");
  server->on("/v1/auth/profile",
             Reply{.body = "{}", .delayBeforeHeaders = std::chrono::milliseconds(3000)});
  TempDir workingDirectory;
  const pid_t pid = start({"profile"}, home.str(), workingDirectory.path());
  ::setrlimit(RLIMIT_CORE, &previous);
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 500 && server->requests().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(server->requests().empty());
  ::kill(pid, SIGQUIT);  // ends the process with a core dump where one is allowed
  const int status = waitFor(pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGQUIT);
  EXPECT_FALSE(WCOREDUMP(status));
  EXPECT_TRUE(fs::is_empty(workingDirectory.path()));
}

}  // namespace
}  // namespace skelmar
