/*
 * Turns the certificate variables of the environment into optional overrides, leaving a field
 * unset when its variable is empty.
 */
#include "api/trusted_roots.h"

#include "platform/files.h"

namespace skelmar::api {

TrustedRoots TrustedRoots::fromEnvironment(const platform::Environment& env) {
  TrustedRoots roots;
  if (std::string file = platform::firstNonEmpty(env, {"SSL_CERT_FILE"}); !file.empty())
    roots.caFile = platform::isReadableFile(file) ? file : std::string();
  // The list is kept whole, without the readability check made for the file.
  if (std::string dirs = platform::firstNonEmpty(env, {"SSL_CERT_DIR"}); !dirs.empty())
    roots.caPath = dirs;
  return roots;
}

}  // namespace skelmar::api
