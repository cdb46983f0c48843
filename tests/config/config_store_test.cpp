#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "config/config.h"
#include "platform/output.h"
#include "testlib/temp_dir.h"

namespace skelmar::config {
namespace {

namespace fs = std::filesystem;
using testlib::readFile;
using testlib::TempDir;
using testlib::writeFile;

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Names in the directory, to show that nothing was left behind.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ConfigStore : public ::testing::Test {
 protected:
  TempDir home;
  platform::MapEnvironment env{{"HOME", home.str()}};
  fs::path file() const { return home / ".skelmar" / "config.json"; }
};

TEST_F(ConfigStore, PathIsUnderTheHomeDirectory) {
  EXPECT_EQ(getConfigPath(env), file().string());
  env.set("HOME", home.str() + "//");
  EXPECT_EQ(getConfigPath(env), file().string());
}

TEST_F(ConfigStore, MissingFileGivesDefaultsAndCreatesNothing) {
  Result<Config> c = loadConfig(env);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->APIKey, "");
  EXPECT_EQ(c->BaseURL, defaultBaseURL());
  EXPECT_TRUE(entries(home.path()).empty());
}

TEST_F(ConfigStore, DefaultBaseUrlIsHttpsSchemeAndHostOnly) {
  std::string_view url = defaultBaseURL();
  ASSERT_TRUE(url.starts_with("https://"));
  EXPECT_EQ(url.substr(8).find('/'), std::string_view::npos);
}

TEST_F(ConfigStore, UnreadablePathGivesDefaults) {
  fs::create_directories(file());  // a directory where the file should be
  Result<Config> c = loadConfig(env);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->BaseURL, defaultBaseURL());
}

TEST_F(ConfigStore, EmptyBaseUrlTakesTheDefaultWhichTheNextSaveWrites) {
  fs::create_directories(file().parent_path());
  writeFile(file(), R"({"api_key":"k","base_url":"","extra":1})");
  Result<Config> c = loadConfig(env);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->APIKey, "k");
  EXPECT_EQ(c->BaseURL, defaultBaseURL());
  ASSERT_TRUE(saveConfig(*c, env).ok());
  EXPECT_EQ(readFile(file()), "{\n  \"api_key\": \"k\",\n  \"base_url\": \"" +
                                  std::string(defaultBaseURL()) + "\"\n}");
}

TEST_F(ConfigStore, BrokenFileFailsWithThePrefix) {
  fs::create_directories(file().parent_path());
  writeFile(file(), R"({"api_key":123})");
  Result<Config> c = loadConfig(env);
  ASSERT_FALSE(c.ok());
  EXPECT_TRUE(c.error().message().starts_with("failed to parse config: cannot decode number"))
      << c.error().message();
}

TEST_F(ConfigStore, SaveCreatesOwnerOnlyDirectoryAndFileAndReadsBack) {
  ASSERT_TRUE(saveConfig({"key", "https://x/?a&b"}, env).ok());
  EXPECT_EQ(modeOf(file().parent_path()), 0700u);
  EXPECT_EQ(modeOf(file()), 0600u);
  EXPECT_EQ(readFile(file()),
            "{\n  \"api_key\": \"key\",\n  \"base_url\": \"https://x/?a\\u0026b\"\n}");
  Result<Config> c = loadConfig(env);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->BaseURL, "https://x/?a&b");
  EXPECT_EQ(entries(file().parent_path()),
            (std::vector<std::string>{"config.json", "config.json.lock"}));
}

TEST_F(ConfigStore, SaveKeepsTheModeOfAnExistingFile) {
  fs::create_directories(file().parent_path());
  writeFile(file(), "{}");
  ::chmod(file().c_str(), 0640);
  ASSERT_TRUE(saveConfig({"k", "u"}, env).ok());
  EXPECT_EQ(modeOf(file()), 0640u);
}

TEST_F(ConfigStore, SaveThroughASymlinkReplacesItsTargetAndKeepsTheLink) {
  fs::create_directories(file().parent_path());
  writeFile(home / "real.json", "{}");
  fs::create_symlink("../real.json", file());
  ASSERT_TRUE(saveConfig({"k", "u"}, env).ok());
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_NE(readFile(home / "real.json").find("\"k\""), std::string::npos);
  EXPECT_EQ(entries(home.path()), (std::vector<std::string>{".skelmar", "real.json"}));
}

TEST_F(ConfigStore, SaveFailsWhenTheDirectoryCannotBeCreated) {
  writeFile(home / "file", "x");
  env.set("HOME", (home / "file").string());
  Status s = saveConfig({"k", "u"}, env);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().message().starts_with("failed to create config directory: "))
      << s.error().message();
}

TEST_F(ConfigStore, FailedRenameLeavesNoTemporaryFile) {
  fs::create_directories(file() / "occupied");  // rename over a non-empty directory fails
  Status s = saveConfig({"k", "u"}, env);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().message().starts_with("failed to write config: ")) << s.error().message();
  EXPECT_EQ(entries(file().parent_path()),
            (std::vector<std::string>{"config.json", "config.json.lock"}));
}

// A write that fails half way (the file-size limit is hit) must leave the old file whole and no
// temporary file behind. The limit is set in a child process so the test process keeps its own.
TEST_F(ConfigStore, FailedWriteKeepsTheOldContent) {
  const std::string old = "{\n  \"api_key\": \"old\",\n  \"base_url\": \"https://old\"\n}";
  fs::create_directories(file().parent_path());
  writeFile(file(), old);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      64, 64
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Status s = saveConfig({std::string(4096, 'n'), "https://new"}, env);
    std::string message = s.ok() ? "saved" : s.error().message();
    (void)!::write(fds[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string message;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    message.append(buf, n);
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);

  EXPECT_TRUE(message.starts_with("failed to write config: ")) << message;
  EXPECT_EQ(readFile(file()), old);
  EXPECT_EQ(entries(file().parent_path()),
            (std::vector<std::string>{"config.json", "config.json.lock"}));
}

std::string fileText(const std::string& key, const std::string& url) {
  return "{\n  \"api_key\": \"" + key + "\",\n  \"base_url\": \"" + url + "\"\n}";
}

// A save applies the command's own change to what the file holds at that moment (another run may
// have saved since this one loaded), beside a lock file that stays for the next save.
TEST_F(ConfigStore, UpdateAppliesTheChangeToTheFileAsItIsNow) {
  fs::create_directories(file().parent_path());
  writeFile(file(), fileText("saved-meanwhile", "https://meanwhile"));
  Result<Config> saved = updateConfig([](Config& c) { c.BaseURL = "https://mine"; }, env);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  EXPECT_EQ(saved->APIKey, "saved-meanwhile");
  EXPECT_EQ(saved->BaseURL, "https://mine");
  EXPECT_EQ(readFile(file()), fileText("saved-meanwhile", "https://mine"));
  EXPECT_EQ(modeOf(file().string() + ".lock"), 0600u);
  EXPECT_EQ(entries(file().parent_path()),
            (std::vector<std::string>{"config.json", "config.json.lock"}));

  // A file broken meanwhile is not replaced: its content may still be worth something.
  writeFile(file(), "{\"api_key\": \"half");
  saved = updateConfig([](Config& c) { c.BaseURL = "https://again"; }, env);
  ASSERT_FALSE(saved.ok());
  EXPECT_TRUE(saved.error().message().starts_with("failed to parse config: "))
      << saved.error().message();
  EXPECT_EQ(readFile(file()), "{\"api_key\": \"half");
}

// Root saving a user's file leaves it the user's, with its mode.
TEST_F(ConfigStore, SaveKeepsTheOwnerAndGroupOfTheReplacedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file away";
  fs::create_directories(file().parent_path());
  writeFile(file(), "{}");
  ASSERT_EQ(::chown(file().c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(file().c_str(), 0640), 0);
  ASSERT_TRUE(saveConfig({"k", "u"}, env).ok());
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(readFile(file()), fileText("k", "u"));
}

// A file with other hard links is written in place: every name still shows the one file, with
// the new content whole and nothing of the longer old content after it.
TEST_F(ConfigStore, SaveWritesAMultiplyLinkedFileInPlace) {
  fs::create_directories(file().parent_path());
  writeFile(file(), fileText(std::string(300, 'o'), "https://old"));
  fs::create_hard_link(file(), home / "also-config.json");
  struct stat before {};
  ASSERT_EQ(::stat(file().c_str(), &before), 0);
  ASSERT_TRUE(saveConfig({"new", "https://new"}, env).ok());
  struct stat after {};
  ASSERT_EQ(::stat(file().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(readFile(file()), fileText("new", "https://new"));
  EXPECT_EQ(readFile(home / "also-config.json"), fileText("new", "https://new"));
  EXPECT_EQ(entries(file().parent_path()),
            (std::vector<std::string>{"config.json", "config.json.lock"}));
}

// The lock of another run that is not let go within the wait fails the save, after saying on the
// notices that the save waits; a lock let go in time is simply waited for.
TEST_F(ConfigStore, SaveWaitsABoundedTimeForALockThatAnotherRunHolds) {
  using ms = std::chrono::milliseconds;
  const std::string before = fileText("stored", "https://stored");
  const std::string lockPath = file().string() + ".lock";
  struct Case {
    std::string name;
    std::chrono::milliseconds heldFor;  // zero: never let go during the save
    std::chrono::milliseconds limit, noticeAfter;
    bool saved;
    std::string notice;
  } cases[] = {
      {"never let go", ms(0), ms(400), ms(50), false,
       "Another process holds " + lockPath + "; waiting up to 400 ms for it...\n"},
      {"let go soon", ms(200), ms(30'000), ms(50), true,
       "Another process holds " + lockPath + "; waiting up to 30 s for it...\n"},
      {"let go before the notice", ms(100), ms(30'000), ms(30'000), true, ""},
  };
  for (const Case& c : cases) {
    fs::create_directories(file().parent_path());
    writeFile(file(), before);
    // A lock of another open file counts as another process's, even within this one.
    const int holder = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    std::thread release;
    if (c.heldFor.count() > 0)
      release = std::thread([&] {
        std::this_thread::sleep_for(c.heldFor);
        ::close(holder);
      });
    platform::StringOutput notices;
    Result<Config> saved = updateConfig([](Config& config) { config.BaseURL = "https://mine"; },
                                        env, {c.limit, c.noticeAfter, &notices});
    if (release.joinable())
      release.join();
    else
      ::close(holder);

    EXPECT_EQ(notices.text(), c.notice) << c.name;
    if (c.saved) {
      ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().message();
      EXPECT_EQ(readFile(file()), fileText("stored", "https://mine")) << c.name;
    } else {
      ASSERT_FALSE(saved.ok()) << c.name;
      EXPECT_EQ(saved.error().message(),
                "failed to lock config: another process holds " + lockPath + " (waited 400 ms)");
      EXPECT_EQ(readFile(file()), before) << c.name;
    }
  }
}

// A file over the size limit fails loading and saving alike, without being read whole; one at
// the limit is still read.
TEST_F(ConfigStore, FileLargerThanTheLimitFailsAndIsLeftAsItIs) {
  fs::create_directories(file().parent_path());
  const std::string atLimit = [] {
    std::string text = fileText("big", "https://big");
    return text + std::string(kMaxConfigFileSize - text.size(), ' ');
  }();
  const std::string tooLarge = "failed to read config: read " + file().string() +
                               ": file too large (more than 1048576 bytes)";
  writeFile(file(), atLimit);
  Result<Config> c = loadConfig(env);
  ASSERT_TRUE(c.ok()) << c.error().message();
  EXPECT_EQ(c->APIKey, "big");

  struct Case {
    std::string name;
    std::uintmax_t size;
  } cases[] = {{"one byte over", kMaxConfigFileSize + 1},
               {"a sparse GiB", std::uintmax_t{1} << 30}};
  for (const Case& k : cases) {
    writeFile(file(), atLimit);
    fs::resize_file(file(), k.size);
    c = loadConfig(env);
    ASSERT_FALSE(c.ok()) << k.name;
    EXPECT_EQ(c.error().message(), tooLarge) << k.name;
    Status s = saveConfig({"k", "u"}, env);
    ASSERT_FALSE(s.ok()) << k.name;
    EXPECT_EQ(s.error().message(), tooLarge) << k.name;
    EXPECT_EQ(fs::file_size(file()), k.size) << k.name;
  }
}

constexpr uid_t kOtherUser = 65534;  // nobody

// Links of another user are followed only to what that user owns: run as root with that user's
// home, the configuration (or its directory) linked elsewhere is neither read nor replaced, and
// nothing is created where a dangling link points.
TEST_F(ConfigStore, LinksOfAnotherUserAreFollowedOnlyToWhatThatUserOwns) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make links of another user";
  TempDir elsewhere;  // root's
  const fs::path dir = file().parent_path();
  const std::string victimText = "{\"other\": \"program's settings\"}";
  // The link's owner, its target (relative to `elsewhere`) and that target's owner.
  struct Case {
    std::string name;
    bool linkDirectory;  // link .skelmar itself rather than config.json
    uid_t linkOwner;
    bool targetExists;
    uid_t targetOwner;
    bool followed;
  } cases[] = {
      {"another user's link to root's file", false, kOtherUser, true, 0, false},
      {"another user's dangling link", false, kOtherUser, false, 0, false},
      {"another user's link to a file of theirs", false, kOtherUser, true, kOtherUser, true},
      {"root's link to another user's file", false, 0, true, kOtherUser, true},
      {"another user's link to root's directory", true, kOtherUser, true, 0, false},
      {"another user's dangling directory link", true, kOtherUser, false, 0, false},
      {"another user's link to a directory of theirs", true, kOtherUser, true, kOtherUser, true},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::remove_all(elsewhere / "target");
    const fs::path target = elsewhere / "target";
    const fs::path targetFile = c.linkDirectory ? target / "config.json" : target;
    if (c.targetExists) {
      if (c.linkDirectory) fs::create_directory(target);
      writeFile(targetFile, victimText);
      ASSERT_EQ(::lchown(target.c_str(), c.targetOwner, c.targetOwner), 0);
    }
    if (c.linkDirectory) {
      fs::create_directory_symlink(target, dir);
      ASSERT_EQ(::lchown(dir.c_str(), c.linkOwner, c.linkOwner), 0);
    } else {
      fs::create_directory(dir);
      fs::create_symlink(target, file());
      ASSERT_EQ(::lchown(file().c_str(), c.linkOwner, c.linkOwner), 0);
    }
    const fs::path link = c.linkDirectory ? dir : file();

    Result<Config> loaded = loadConfig(env);
    Status saved = saveConfig({"k", "https://saved"}, env);
    if (c.followed) {
      EXPECT_TRUE(loaded.ok()) << c.name << ": " << loaded.error().message();
      ASSERT_TRUE(saved.ok()) << c.name << ": " << saved.error().message();
      EXPECT_EQ(readFile(targetFile), fileText("k", "https://saved")) << c.name;
      continue;
    }
    const std::string refused =
        "not following " + link.string() + ": the symbolic link belongs to user 65534" +
        (c.targetExists ? ", what it names to user 0" : " and names nothing");
    ASSERT_FALSE(loaded.ok()) << c.name;
    EXPECT_EQ(loaded.error().message(), "failed to read config: " + refused) << c.name;
    ASSERT_FALSE(saved.ok()) << c.name;
    EXPECT_EQ(saved.error().message(), (c.linkDirectory ? "failed to create config directory: "
                                                        : "failed to write config: ") +
                                           refused)
        << c.name;
    if (c.targetExists)
      EXPECT_EQ(readFile(targetFile), victimText) << c.name;
    else
      EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << c.name;
    EXPECT_TRUE(fs::is_symlink(link)) << c.name;
  }
}

// Every link on the way counts, not only the first.
TEST_F(ConfigStore, EveryLinkOfAChainIsChecked) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may make links of another user";
  TempDir elsewhere;
  fs::create_directories(file().parent_path());
  writeFile(elsewhere / "root.json", "{}");
  // root's own link to another user's link to root's file.
  fs::create_symlink(elsewhere / "root.json", elsewhere / "theirs");
  ASSERT_EQ(::lchown((elsewhere / "theirs").c_str(), kOtherUser, kOtherUser), 0);
  fs::create_symlink(elsewhere / "theirs", file());
  Status s = saveConfig({"k", "u"}, env);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message(), "failed to write config: not following " +
                                     (elsewhere / "theirs").string() +
                                     ": the symbolic link belongs to user 65534, what it names "
                                     "to user 0");
  EXPECT_EQ(readFile(elsewhere / "root.json"), "{}");
}

// What root creates in another user's home belongs to that user: the directory, the file and
// the lock, with their owner-only modes.
TEST_F(ConfigStore, WhatRootCreatesInAnotherUsersHomeBelongsToThatUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give files away";
  ASSERT_EQ(::chown(home.path().c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_TRUE(saveConfig({"k", "u"}, env).ok());
  for (const auto& [path, mode] : {std::pair{file().parent_path(), 0700u}, std::pair{file(), 0600u},
                                   std::pair{fs::path(file().string() + ".lock"), 0600u}}) {
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    EXPECT_EQ(st.st_uid, kOtherUser) << path;
    EXPECT_EQ(st.st_gid, kOtherUser) << path;
    EXPECT_EQ(st.st_mode & 07777, mode) << path;
  }
  // In root's own home nothing changes hands.
  TempDir rootsHome;
  platform::MapEnvironment rootsEnv{{"HOME", rootsHome.str()}};
  ASSERT_TRUE(saveConfig({"k", "u"}, rootsEnv).ok());
  struct stat st {};
  ASSERT_EQ(::stat((rootsHome / ".skelmar" / "config.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
}

// Without a home directory the configuration is the file .skelmar in the current directory.
TEST(ConfigStoreWithoutHome, UsesTheFileDotSkelmarInTheCurrentDirectory) {
  TempDir dir;
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  for (platform::MapEnvironment env :
       {platform::MapEnvironment{}, platform::MapEnvironment{{"HOME", ""}}}) {
    EXPECT_EQ(getConfigPath(env), ".skelmar");
    ASSERT_TRUE(saveConfig({"k", "u"}, env).ok());
    EXPECT_TRUE(fs::is_regular_file(dir / ".skelmar"));
    Result<Config> c = loadConfig(env);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->APIKey, "k");
  }
  fs::current_path(previous);
}

}  // namespace
}  // namespace skelmar::config
