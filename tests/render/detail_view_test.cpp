#include "render/detail_view.h"

#include <gtest/gtest.h>

#include <string>

namespace skelmar::render {
namespace {

TEST(RenderDetailView, WritesTheTitleAndThirtyEightRules) {
  std::string rules;
  for (int i = 0; i < 38; ++i)
    rules += "\xE2\x94\x80";
  EXPECT_EQ(separatorLine(), rules);
  EXPECT_EQ(separatorLine().size(), 114u);

  platform::StringOutput out;
  writeDetailTitle(out, "Message Details:");
  EXPECT_EQ(out.text(), "Message Details:\n" + rules + "\n");
}

}  // namespace
}  // namespace skelmar::render
