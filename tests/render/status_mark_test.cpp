/*
 * Pins the UTF-8 mark for a JSON value: U+2713 for the boolean true, U+2717 for the other values
 * tried.
 */
#include "render/status_mark.h"

#include <gtest/gtest.h>

#include "json/document.h"

namespace skelmar::render {
namespace {

TEST(RenderStatusMark, OnlyTheBooleanTrueIsChecked) {
  Result<json::Document> doc = json::parse(
      R"({"yes":true,"no":false,"null":null,"text":"true","one":1,"list":[true],"obj":{}})");
  ASSERT_TRUE(doc.ok());
  const json::Value root = doc->root();
  EXPECT_EQ(statusMark(root["yes"]), "\xE2\x9C\x93");
  // "true", 1 and [true] would pass a looser truth test; "missing" is not in the object.
  for (const char* key : {"no", "null", "text", "one", "list", "obj", "missing"})
    EXPECT_EQ(statusMark(root[key]), "\xE2\x9C\x97") << key;
  EXPECT_EQ(statusMark(json::Value()), "\xE2\x9C\x97");
}

}  // namespace
}  // namespace skelmar::render
