// Every handler of the program's tree, run once in-process: each reads its flags by the names
// the tree declares (a name that is no flag stops the program) and sends the one request its
// command stands for.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commandline/execute.h"
#include "commands/command_tree.h"
#include "platform/output.h"
#include "testlib/command_fixture.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// The program's runnable commands, the framework's own (help, completion) left out.
void collectRunnable(const commandline::Command& command, std::set<std::string>& paths) {
  if (command.automatic) return;
  if (command.handler) paths.insert(command.path());
  for (const auto& child : command.children())
    collectRunnable(*child, paths);
}

// The path of the command the words select: children by name or alias, up to the first word
// that names none.
std::string commandPath(const commandline::Command& root, const std::vector<std::string>& args) {
  const commandline::Command* node = &root;
  for (const std::string& word : args) {
    const commandline::Command* next = node->findChild(word);
    if (next == nullptr) break;
    node = next;
  }
  return node->path();
}

class EveryHandlerTest : public CommandTest {};

TEST_F(EveryHandlerTest, RunsOnceWithEveryFlagAndSendsItsRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string method, target, reply;  // no method: the command sends nothing
  } cases[] = {
      {{"auth", "new-key-0123456789"}, "GET", "/v1/auth/profile", "{}"},
      {{"logout"}, "", "", ""},
      {{"profile"}, "GET", "/v1/auth/profile", "{}"},
      {{"messages", "list", "--limit", "5", "--sort", "asc", "--device", "d1"},
       "GET",
       "/v1/messages?limit=5&sort=asc&tid=d1",
       "[]"},
      {{"messages", "get", "m1"}, "GET", "/v1/messages/m1", "{}"},
      {{"messages", "send", "-t", "T", "-m", "M", "-a", "a1", "-d", "d1"},
       "POST",
       "/v1/messages",
       "{}"},
      {{"messages", "delete", "m1"}, "DELETE", "/v1/messages/m1", ""},
      {{"applications", "list"}, "GET", "/v1/applications", "[]"},
      {{"applications", "get", "a1"}, "GET", "/v1/applications/a1", "{}"},
      {{"applications", "create", "-n", "N", "-c", "#000"}, "POST", "/v1/applications", "{}"},
      {{"applications", "delete", "a1"}, "DELETE", "/v1/applications/a1", ""},
      {{"devices", "list"}, "GET", "/v1/devices", "[]"},
      {{"devices", "get", "d1"}, "GET", "/v1/devices/tid/d1", "{}"},
      {{"devices", "delete", "d1"}, "DELETE", "/v1/devices/d1", ""},
      {{"webhooks", "list"}, "GET", "/v1/webhooks", "[]"},
      {{"webhooks", "get", "w1"}, "GET", "/v1/webhooks/w1", "{}"},
      {{"webhooks", "create", "-n", "N", "-m", "*", "-a", "a1", "-d", "d1"},
       "POST",
       "/v1/webhooks",
       "{}"},
      {{"webhooks", "delete", "w1"}, "DELETE", "/v1/webhooks/w1", ""},
      {{"apikeys", "list"}, "GET", "/v1/apikeys", "[]"},
      {{"apikeys", "create", "-n", "N"}, "POST", "/v1/apikeys", "{}"},
      {{"apikeys", "delete", "k1"}, "DELETE", "/v1/apikeys/k1", ""},
      {{"config"}, "", "", ""},
      {{"config", "set", "base_url", kBaseUrl}, "", "", ""},
      {{"send", "-t", "T", "-m", "M", "-a", "a1", "-d", "d1"}, "POST", "/v1/messages", "{}"},
  };

  // The table names every command that runs, and nothing else.
  std::set<std::string> runnable;
  collectRunnable(*root, runnable);
  std::set<std::string> covered;
  for (const Case& c : cases)
    covered.insert(commandPath(*root, c.args));
  EXPECT_EQ(covered, runnable);

  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    config.APIKey = kKey;
    const std::size_t before = transport().requests().size();
    if (!c.method.empty()) transport().answer(c.method, c.target, 200, c.reply);
    Run r = run(c.args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(transport().requests().size(), before + (c.method.empty() ? 0 : 1));
    transport().verify();
  }
}

using EveryHandlerDeathTest = EveryHandlerTest;

TEST_F(EveryHandlerDeathTest, AFlagNameThatIsNoFlagStopsTheProgram) {
  const commandline::FlagValues send(*root->findChild("send"));
  EXPECT_EQ(send.getString("application"), "");
  EXPECT_DEATH((void)send.getString("aplication"),
               "programming error: command \"skelmar send\" has no string flag \"--aplication\"");
  // A declared name read as another type is as wrong as a mistyped one.
  const commandline::FlagValues list(*root->findChild("messages")->findChild("list"));
  EXPECT_DEATH((void)list.getString("limit"), "has no string flag \"--limit\"");
  EXPECT_DEATH((void)list.getInt("sort"), "has no int flag \"--sort\"");
  EXPECT_DEATH((void)list.getSwitch("device"), "has no switch flag \"--device\"");
}

TEST(CommandTreeDeathTest, AHandlerRunBeforeBindingStopsTheProgram) {
  std::unique_ptr<commandline::Command> unbound = commands::buildCommandTree();
  platform::StringOutput out, err;
  // Help needs no handler bound.
  EXPECT_EQ(commandline::execute(*unbound, {"logout", "--help"}, out, err), 0);
  EXPECT_DEATH((void)commandline::execute(*unbound, {"logout"}, out, err),
               "command \"logout\" ran before its handler was bound");
}

}  // namespace
}  // namespace skelmar
