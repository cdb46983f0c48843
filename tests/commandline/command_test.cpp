// Children that a command adds when they are first looked at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandline/automatic_commands.h"
#include "commandline/command.h"
#include "testlib/recorded_tree.h"

namespace skelmar::commandline {
namespace {

using testlib::CommandLineResult;
using testlib::runCommandLine;

std::vector<std::string> childNames(const Command& command) {
  std::vector<std::string> names;
  for (const std::unique_ptr<Command>& child : command.children())
    names.emplace_back(child->name());
  return names;
}

TEST(CommandlineCommand, AddsChildrenLaterOnceInTheOrderOfTheCalls) {
  Command tool("tool");
  tool.addCommand(std::make_unique<Command>("a"));
  int made = 0;
  tool.addChildrenLater([&made](Command& parent) {
    ++made;
    parent.addCommand(std::make_unique<Command>("b"));
    parent.addCommand(std::make_unique<Command>("c <x>"));
  });
  tool.addChildrenLater([](Command& parent) { parent.addCommand(std::make_unique<Command>("d")); });
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(tool.childrenPending());

  const Command* c = tool.findChild("c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->parent(), &tool);
  EXPECT_EQ(c->path(), "tool c");
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(tool.childrenPending());
  tool.addCommand(std::make_unique<Command>("e"));
  EXPECT_EQ(childNames(tool), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(made, 1);
}

// The framework's switches reach commands made after it attached them, and attaching them makes
// no command.
TEST(CommandlineCommand, ChildrenMadeLaterGetTheAutomaticSwitches) {
  Command tool("tool");
  Command& group = tool.addCommand(std::make_unique<Command>("group"));
  int made = 0;
  group.addChildrenLater([&made](Command& parent) {
    ++made;
    Command& leaf = parent.addCommand(std::make_unique<Command>("leaf"));
    leaf.shortText = "A leaf";
    leaf.handler = [](Invocation&) { return 0; };
  });
  attachAutomaticCommands(tool);
  EXPECT_EQ(made, 0);

  CommandLineResult r = runCommandLine(tool, {"group", "leaf", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  -h, --help   help for leaf\n"), std::string::npos) << r.out;
  EXPECT_EQ(made, 1);
  r = runCommandLine(tool, {"group", "--help"});
  EXPECT_NE(r.out.find("  leaf        A leaf\n"), std::string::npos) << r.out;
  EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace skelmar::commandline
