#pragma once

#include <span>
#include <string>
#include <string_view>

#include "service/service.h"
#include "support/error.h"

namespace skelmar::service {

struct CommandLine {
  ServiceOptions options;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name: --host H, --port N (0 to 65535), --data FILE,
// --api-key KEY (printable ASCII without blanks), each also as --name=value; --help or -h;
// --version.
Result<CommandLine> parseCommandLine(std::span<const std::string_view> args);

// The --help text.
std::string usageText();

// The --version line: "skelmar-service version X.Y.Z".
std::string versionText();

}  // namespace skelmar::service
