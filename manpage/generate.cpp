// Writes the manual page built from the program's own command tree, dated with the release:
// `skelmar-manpage FILE YYYY-MM-DD`.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands/command_tree.h"
#include "manpage/manpage.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  using namespace skelmar;
  if (argc != 3) {
    std::fputs("usage: skelmar-manpage FILE YYYY-MM-DD\n", stderr);
    return 2;
  }
  std::unique_ptr<commandline::Command> root = commands::buildCommandTree();
  // What the page is about, in the words its readers search for (apropos, man -k).
  const std::string page = manpage::renderManPage(
      *root, argv[2], "command-line client for the Skelmar push-notification service");
  if (Status written = platform::replaceFile(argv[1], page); !written) {
    std::fprintf(stderr, "skelmar-manpage: %s\n", written.error().message().c_str());
    return 1;
  }
  // The file is replaced as the configuration is, owner-only; a manual page is for everyone.
  namespace fs = std::filesystem;
  std::error_code failed;
  fs::permissions(argv[1],
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                      fs::perms::others_read,
                  failed);
  if (failed) {
    std::fprintf(stderr, "skelmar-manpage: %s: %s\n", argv[1], failed.message().c_str());
    return 1;
  }
  return 0;
}
