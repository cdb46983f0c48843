#pragma once

#include <filesystem>

namespace skelmar::testlib {

// A fresh test CA and a server certificate it signed for 127.0.0.1 (IP name) and localhost (DNS
// name), written as PEM files. Both keys are P-256 EC keys; the certificates are valid from an hour
// ago for thirty days.
struct TestCertificates {
  std::filesystem::path caFile;    // the CA certificate, for a client to trust
  std::filesystem::path certFile;  // the server certificate
  std::filesystem::path keyFile;   // the server's private key (PKCS#8, unencrypted)

  // Writes ca.pem, server.pem and server-key.pem into `dir`, made with OpenSSL's C API. On failure
  // it records a test failure and returns empty paths.
  static TestCertificates generate(const std::filesystem::path& dir);
};

}  // namespace skelmar::testlib
