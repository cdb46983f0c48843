/*
 * Checks that isDesktopShell() accepts explorer.exe in lower case alone, without a path or
 * padding.
 */
#include "platform/desktop_start.h"

#include <gtest/gtest.h>

#include <string_view>

namespace skelmar::platform {
namespace {

TEST(DesktopStart, OnlyTheExactShellNameCounts) {
  using namespace std::string_view_literals;
  EXPECT_TRUE(isDesktopShell("explorer.exe"));
  // The sv suffix keeps the NUL in "explorer.exe\0", making it 13 bytes; as a C string it would
  // equal the accepted name.
  for (std::string_view name :
       {"Explorer.exe"sv, "EXPLORER.EXE"sv, "explorer.EXE"sv, "explorer"sv, "explorer.exe "sv,
        " explorer.exe"sv, "explorer.exe\0"sv, "C:\\Windows\\explorer.exe"sv, "iexplorer.exe"sv,
        "cmd.exe"sv, "powershell.exe"sv, ""sv}) {
    EXPECT_FALSE(isDesktopShell(name)) << "\"" << name << "\" (" << name.size() << " bytes)";
  }
}

}  // namespace
}  // namespace skelmar::platform
