/*
 * Checks the heading of a detail view: separatorLine() returns the rule without a line feed, and
 * writeDetailTitle() ends both title and rule with one.
 */
#include "render/detail_view.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar::render {
namespace {

TEST(RenderDetailView, WritesTheTitleAndThirtyEightRules) {
  EXPECT_EQ(separatorLine(), "──────────────────────────────────────");
  EXPECT_EQ(separatorLine().size(), 114u);  // 38 rules of three bytes each

  platform::StringOutput out;
  writeDetailTitle(out, "Message Details:");
  EXPECT_EQ(out.text(), "Message Details:\n──────────────────────────────────────\n");
}

}  // namespace
}  // namespace skelmar::render
