/*
 * Copies the arguments for the program and keeps the original vector for masking in place;
 * hideArgument finds nothing until rememberArguments has run.
 */
#include <cstring>

#include "platform/process_arguments.h"

namespace skelmar::platform {
namespace {
int savedCount = 0;
char** savedArguments = nullptr;
}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  if (argc < 2) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

void rememberArguments(int argc, char** argv) {
  savedCount = argc;
  savedArguments = argv;
}

void hideArgument(std::string_view value) {
  if (value.empty()) return;
  for (int i = 1; i < savedCount; ++i) {
    char* arg = savedArguments[i];
    // Only a whole argument matches, so the fill keeps its length and its terminating null.
    if (arg != nullptr && value == arg) std::memset(arg, 'x', value.size());
  }
}

}  // namespace skelmar::platform
