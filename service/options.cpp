/*
 * Turns the command line into ServiceOptions and the help and version flags, and holds the texts
 * for those flags. The parser walks the arguments once, left to right; the first faulty one ends
 * the walk with an Error, and a repeated option replaces its earlier value. --help and --version
 * just set a flag, so a fault after them is still reported.
 */
#include "service/options.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "support/quote.h"

namespace skelmar::service {
namespace {

std::optional<int> parsePort(std::string_view text) {
  int port = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars stops quietly at the first character it cannot use, so the end must be the end of
  // the text: "80a" is refused.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts a minus sign for an int, so "-1" gets this far and is refused here, as
  // 65536 is.
  if (port < 0 || port > 65535) return std::nullopt;
  return port;
}

bool isTokenText(std::string_view text) {
  // Bytes from 0x80 up fail whether char is signed or not: as negative values they are not above '
  // ', as positive ones not below 0x7F.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

}  // namespace

std::string usageText() {
  return "Usage: skelmar-service [--host HOST] [--port PORT] [--data FILE] [--api-key KEY]\n"
         "\n"
         "A local Skelmar service for the skelmar client. It prints its address and an API\n"
         "key, then serves until interrupted (SIGINT or SIGTERM).\n"
         "\n"
         "  --host HOST     address to listen on (default 127.0.0.1)\n"
         "  --port PORT     port to listen on; 0 picks a free one (default 0)\n"
         "  --data FILE     keep the data in this SQLite database across restarts (default:\n"
         "                  memory only)\n"
         "  --api-key KEY   accept this API key (default: the stored keys, or a new random one)\n"
         "  -h, --help      show this help\n"
         "      --version   show the version\n"
         "\n"
         "Point the client at it with: skelmar config set base_url http://HOST:PORT\n"
         "and then: skelmar auth KEY\n";
}

std::string versionText() { return "skelmar-service version " SKELMAR_VERSION "\n"; }

Result<CommandLine> parseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line.help = true;
      continue;
    }
    if (arg == "--version") {
      line.version = true;
      continue;
    }
    // Without a '=' find gives npos and substr keeps the whole argument; "--port=80" gives
    // "--port".
    std::string_view name = arg.substr(0, arg.find('='));
    if (name != "--host" && name != "--port" && name != "--data" && name != "--api-key") {
      return Error("unknown argument " + quoteText(arg));
    }
    std::string_view value;
    // A name shorter than the argument means there was a '='. Only the first one splits, so
    // "--data=a=b" gives "a=b".
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value whatever it looks like, and the increment keeps
      // the loop from reading it again as an option.
      value = args[++i];
    } else {
      return Error(std::string(name) + " needs a value");
    }
    if (name == "--host") {
      // An empty value gets here from "--host=" or from an empty argument.
      if (value.empty()) return Error("--host needs a value");
      line.options.host = value;
    } else if (name == "--port") {
      std::optional<int> port = parsePort(value);
      if (!port) return Error("--port needs a number from 0 to 65535, not " + quoteText(value));
      line.options.port = *port;
    } else if (name == "--data") {
      if (value.empty()) return Error("--data needs a file name");
      line.options.dataFile = value;
    } else {
      // Only --api-key is left here, since the check of the names above lets just four through.
      if (!isTokenText(value)) {
        return Error("--api-key needs printable ASCII characters without blanks");
      }
      line.options.apiKey = value;
    }
  }
  return line;
}

}  // namespace skelmar::service
