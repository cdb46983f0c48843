#include "manpage/manpage.h"

#include <gtest/gtest.h>

namespace skelmar::manpage {
namespace {

TEST(ManPage, HasASectionPerCommandWithTextTroffCannotMisread) {
  commandline::Command root("tool");
  root.shortText = "A tool";
  root.longText =
      "First line.\n.starts with a dot\n'and a quote\npath C:\\dir -x\n\n  indented example";
  root.version = "2.0";
  auto group = std::make_unique<commandline::Command>("things");
  group->shortText = "Manage things";
  auto leaf = std::make_unique<commandline::Command>("make <name>");
  leaf->shortText = "Make a thing";
  leaf->handler = [](commandline::Invocation&) { return 0; };
  leaf->addStringFlag("color", 'c', "red", "The color");
  group->addCommand(std::move(leaf));
  root.addCommand(std::move(group));

  const std::string page = renderManPage(root, "2026-12-16");
  EXPECT_TRUE(page.starts_with(".TH TOOL 1 \"2026-12-16\" \"tool 2.0\" \"User Commands\"\n"))
      << page;
  EXPECT_NE(page.find(".SH NAME\ntool \\- A tool\n"), std::string::npos);
  EXPECT_NE(page.find("\n\\&.starts with a dot\n\\&'and a quote\npath C:\\edir \\-x\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".nf\n  indented example\n.fi\n"), std::string::npos) << page;
  EXPECT_NE(page.find(".SS \"tool things\"\n"), std::string::npos);
  EXPECT_NE(page.find(".SS \"tool things make\"\n"), std::string::npos);
  EXPECT_NE(page.find("  tool things make <name> [flags]\n"), std::string::npos) << page;
  EXPECT_NE(page.find("  \\-c, \\-\\-color string   The color (default \"red\")\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(".SS \"tool help\"\n"), std::string::npos);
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

  const std::string page = renderManPage(root, "2026-12-16");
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

}  // namespace
}  // namespace skelmar::manpage
