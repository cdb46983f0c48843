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

  const std::string page = renderManPage(root);
  EXPECT_TRUE(page.starts_with(".TH TOOL 1 \"\" \"tool 2.0\" \"User Commands\"\n")) << page;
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

}  // namespace
}  // namespace skelmar::manpage
