// Children that a command adds when they are first looked at, and the texts a command holds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commandline/automatic_commands.h"
#include "commandline/command.h"
#include "commandline/text.h"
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

// A constant is viewed where it is; every other text is a copy of the command's own.
TEST(CommandlineText, ViewsConstantsAndCopiesTheRest) {
  static constexpr std::string_view kConstant = "a text the program holds for its whole run";
  const Text constant = Text::constant(kConstant);
  EXPECT_EQ(constant.view().data(), kConstant.data());
  EXPECT_EQ(constant, kConstant);
  const Text copied = constant;
  EXPECT_EQ(copied.view().data(), kConstant.data());

  std::string source = "a text made while the program runs";
  Text owned = source;
  Text fromView(std::string_view{source});
  EXPECT_NE(owned.view().data(), source.data());
  source.assign(source.size(), 'x');
  EXPECT_EQ(owned, "a text made while the program runs");
  EXPECT_EQ(fromView, "a text made while the program runs");
  const Text moved = std::move(owned);
  EXPECT_EQ(moved, "a text made while the program runs");
  Text shortOwned = std::string("short");  // held inside the string itself
  const Text shortMoved = std::move(shortOwned);
  EXPECT_EQ(shortMoved, "short");
  EXPECT_TRUE(Text().empty());
  EXPECT_TRUE(Text::constant("").empty());
}

int prepared = 0;
void addPreparedSwitch(Command& command) {
  ++prepared;
  command.addSwitch("prepared", 0, "added when the flags are first read");
}

// Each command is prepared once, when its flags are first read, with the flags it was given up
// to then; those made later too, and nothing is made for it.
TEST(CommandlineCommand, PreparesFlagsWhenTheyAreFirstRead) {
  prepared = 0;
  Command tool("tool");
  Command& group = tool.addCommand(std::make_unique<Command>("group"));
  Command& old = group.addCommand(std::make_unique<Command>("old"));
  bool made = false;
  group.addChildrenLater([&made](Command& parent) {
    made = true;
    auto branch = std::make_unique<Command>("branch");
    branch->addCommand(std::make_unique<Command>("twig"));
    parent.addCommand(std::move(branch));
  });
  tool.prepareFlagsBelow(addPreparedSwitch);
  old.addSwitch("own", 'o', "given before the flags are read");
  EXPECT_EQ(prepared, 0);

  ASSERT_NE(old.findShorthand('o'), nullptr);
  EXPECT_EQ(prepared, 1);
  ASSERT_EQ(old.flags().size(), 2u);
  EXPECT_EQ(old.flags()[0].name, "own");
  EXPECT_EQ(old.flags()[1].name, "prepared");
  EXPECT_NE(tool.findFlag("prepared"), nullptr);
  EXPECT_EQ(prepared, 2);
  EXPECT_FALSE(made);

  const Command* branch = group.findChild("branch");
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(prepared, 2);
  EXPECT_NE(branch->children().front()->findFlag("prepared"), nullptr);
  EXPECT_EQ(branch->flags().size(), 1u);
  Command& late = tool.addCommand(std::make_unique<Command>("late"));
  EXPECT_EQ(late.flags().size(), 1u);
  EXPECT_EQ(group.flags().size(), 1u);
  EXPECT_EQ(prepared, 6);  // tool, old, twig, branch, late, group: each once
}

}  // namespace
}  // namespace skelmar::commandline
