#pragma once

#include <optional>
#include <string>

#include "platform/environment.h"

namespace skelmar::api {

// The certificates that TLS connections trust, as the platform's other programs choose them:
// SSL_CERT_FILE names the bundle file and SSL_CERT_DIR the certificate directories (separated by
// colons) in place of the system's; either unset means the system's own.
struct TrustedRoots {
  // The bundle file: the system's when unset; an empty text when SSL_CERT_FILE names a file that
  // cannot be read (then no bundle file is trusted, only the directories).
  std::optional<std::string> caFile;
  // The certificate directories: the system's when unset.
  std::optional<std::string> caPath;

  static TrustedRoots fromEnvironment(const platform::Environment& env);
};

}  // namespace skelmar::api
