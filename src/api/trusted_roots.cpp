#include "api/trusted_roots.h"

#include <unistd.h>

namespace skelmar::api {

TrustedRoots TrustedRoots::fromEnvironment(const platform::Environment& env) {
  TrustedRoots roots;
  if (std::string file = platform::firstNonEmpty(env, {"SSL_CERT_FILE"}); !file.empty())
    roots.caFile = ::access(file.c_str(), R_OK) == 0 ? file : std::string();
  if (std::string dirs = platform::firstNonEmpty(env, {"SSL_CERT_DIR"}); !dirs.empty())
    roots.caPath = dirs;
  return roots;
}

}  // namespace skelmar::api
