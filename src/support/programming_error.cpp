#include "support/programming_error.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace skelmar {

void programmingError(std::string_view message) {
  const std::string line = "skelmar: programming error: " + std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace skelmar
