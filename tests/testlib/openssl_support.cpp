/*
 * Takes the oldest OpenSSL error as text and drops the rest, so a later failure does not report
 * them.
 */
#include "testlib/openssl_support.h"

#include <openssl/err.h>

#include <array>

namespace skelmar::testlib {

std::string takeOpenSslError() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "no OpenSSL error queued";
  std::array<char, 256> text{};
  ERR_error_string_n(code, text.data(), text.size());
  return text.data();
}

}  // namespace skelmar::testlib
