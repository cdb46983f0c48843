#include "manpage/manpage.h"

#include <gtest/gtest.h>

#include "manpage/troff_text.h"

namespace skelmar::manpage {
namespace {

TEST(ManPage, TextTroffCannotMisreadAndTheNameLineForApropos) {
  commandline::Command root("tool");
  root.shortText = "A tool";
  root.longText =
      "First line.\n.starts with a dot\n'and a quote\npath C:\\dir -x\n\n  indented example";
  root.version = "2.0";

  const std::string page = renderManPage(root, "2026-12-16", "client for the push-notification service");
  EXPECT_TRUE(page.starts_with(".TH TOOL 1 \"2026-12-16\" \"tool 2.0\" \"User Commands\"\n"))
      << page;
  EXPECT_NE(page.find(".SH NAME\ntool \\- client for the push\\-notification service\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("\n\\&.starts with a dot\n\\&'and a quote\npath C:\\edir \\-x\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".nf\n  indented example\n.fi\n"), std::string::npos) << page;
}

// Each runnable command is a tagged entry: its synopsis, its text, its flags as an option list
// (shorthand, long name, value type, help and default), without the help switch every command
// has. A group gets a subsection with its other names.
TEST(ManPage, CommandsAreTaggedEntriesWithTheirFlags) {
  commandline::Command root("tool");
  root.shortText = "A tool";
  root.version = "2.0";
  auto group = std::make_unique<commandline::Command>("things");
  group->shortText = "Manage things";
  group->aliases = {"th"};
  auto leaf = std::make_unique<commandline::Command>("make <name>");
  leaf->shortText = "Make a thing";
  leaf->longText = "Make a thing.\n\nThen keep it.";
  leaf->handler = [](commandline::Invocation&) { return 0; };
  leaf->addStringFlag("color", 'c', "red", "The color");
  leaf->addIntFlag("count", 0, 0, "How many");
  leaf->markRequired("count");
  group->addCommand(std::move(leaf));
  root.addCommand(std::move(group));

  const std::string page = renderManPage(root, "2026-12-16", "a tool");
  EXPECT_NE(page.find(".SS \"tool things\"\n.PP\nManage things\n.PP\nAlso written as \\fBth\\fR.\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".TP\n\\fBtool things make\\fR \\fI<name>\\fR \\fB\\-\\-count\\fR\\ \\fIint\\fR "
                      "[\\fB\\-\\-color\\fR\\ \\fIstring\\fR]\nMake a thing.\n.IP\nThen keep it.\n"
                      ".RS\n"
                      ".TP\n\\fB\\-c\\fR, \\fB\\-\\-color\\fR\\ \\fIstring\\fR\nThe color (default \"red\")\n"
                      ".TP\n\\fB\\-\\-count\\fR\\ \\fIint\\fR\nHow many\n"
                      ".RE\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(page.find("help for make"), std::string::npos) << page;
  EXPECT_NE(page.find(".TP\n\\fBtool help\\fR \\fI[command]\\fR\n"), std::string::npos) << page;
}

// The synopsis has a line per runnable command: its arguments from the use line, the required
// flags bare, the others in brackets, the framework's help switch left out. The sections follow
// in the order manual pages keep.
TEST(ManPage, SynopsisPerCommandAndSectionsInOrder) {
  commandline::Command root("tool");
  root.shortText = "A tool";
  root.version = "2.0";
  auto send = std::make_unique<commandline::Command>("send <to>");
  send->shortText = "Send";
  send->handler = [](commandline::Invocation&) { return 0; };
  send->addIntFlag("limit", 'l', 5, "At most");
  send->addStringFlag("title", 't', "", "The title");
  send->addSwitch("force", 'f', "Do it");
  send->markRequired("title");
  auto group = std::make_unique<commandline::Command>("things");
  group->shortText = "Manage things";
  root.addCommand(std::move(send));
  root.addCommand(std::move(group));

  const std::string page = renderManPage(root, "2026-12-16", "a tool");
  EXPECT_NE(page.find("\n.ti -4n\n\\fBtool send\\fR \\fI<to>\\fR \\fB\\-\\-title\\fR\\ \\fIstring\\fR "
                      "[\\fB\\-\\-limit\\fR\\ \\fIint\\fR] [\\fB\\-\\-force\\fR]\n"),
            std::string::npos)
      << page;
  // A group command cannot run by itself; the framework's help command can.
  EXPECT_EQ(page.find("\\fBtool things\\fR"), std::string::npos) << page;
  EXPECT_NE(page.find("\n.ti -4n\n\\fBtool help\\fR \\fI[command]\\fR\n"), std::string::npos) << page;

  std::size_t at = 0;
  for (const char* section : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n", ".SH COMMANDS\n",
                              ".SH OPTIONS\n", ".SH EXIT STATUS\n", ".SH ENVIRONMENT\n",
                              ".SH FILES\n", ".SH EXAMPLES\n", ".SH SEE ALSO\n"}) {
    std::size_t found = page.find(section, at);
    EXPECT_NE(found, std::string::npos) << section << " missing or out of order";
    if (found != std::string::npos) at = found;
  }
}

// An example command wider than the room left is continued on the next line the way the shell
// reads it; the break falls outside quotes and $(...).
TEST(ManPage, WideExampleLinesAreContinuedForTheShell) {
  struct Case {
    const char* line;
    std::size_t width;
    const char* fitted;
  };
  const Case cases[] = {
      {"  tool a > b", 20, "  tool a > b"},
      {"  tool completion zsh > $(brew --prefix)/share/x", 40,
       "  tool completion zsh > \\\n      $(brew --prefix)/share/x"},
      {"  echo \"one two three four\" >> file", 30, "  echo \"one two three four\" \\\n      >> file"},
      {"  unbreakable-long-word-here", 10, "  unbreakable-long-word-here"},
      {"a b c d e f g h i j\nshort", 12, "a b c d e \\\n    f g h \\\n        i j\nshort"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitCommandLines(c.line, c.width), c.fitted) << c.line;
  }
}

}  // namespace
}  // namespace skelmar::manpage
