/*
 * Reads the generated PEM files back and judges them with OpenSSL's own verifier instead of
 * trusting the code that wrote them. verify() takes the server certificate and the CA from
 * separate sets, so the same helper shows that a matching pair passes and a mixed pair fails. Each
 * test writes into its own temporary directory.
 */
#include "testlib/test_certificates.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <string>

#include "testlib/openssl_support.h"
#include "testlib/temp_dir.h"

namespace skelmar {
using namespace skelmar::testlib;
namespace {

// Null when the file cannot be opened or holds no certificate; callers check for that.
X509Ptr readCertificate(const std::filesystem::path& file) {
  BioPtr bio(BIO_new_file(file.c_str(), "r"));
  return X509Ptr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

PkeyPtr readKey(const std::filesystem::path& file) {
  BioPtr bio(BIO_new_file(file.c_str(), "r"));
  return PkeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

struct Name {
  std::string host;  // a DNS name to check, or empty
  std::string ip;    // an IP address to check, or empty
};

// The result of verifying the server certificate of `server` against the CA of `ca`, for `name`
// and for use by a TLS server.
int verify(const TestCertificates& server, const TestCertificates& ca, const Name& name) {
  // The context only borrows the store and the certificate, so it is declared after them and freed
  // before them.
  X509Ptr cert = readCertificate(server.certFile);
  X509Ptr caCert = readCertificate(ca.caFile);
  X509StorePtr store(X509_STORE_new());
  X509StoreCtxPtr ctx(X509_STORE_CTX_new());
  // The -1 for a failed set-up equals none of the X509_V_ codes the tests expect, so it cannot
  // pass for a verdict.
  if (!cert || !caCert || !store || !ctx || X509_STORE_add_cert(store.get(), caCert.get()) != 1 ||
      X509_STORE_CTX_init(ctx.get(), store.get(), cert.get(), nullptr) != 1)
    return -1;
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
  X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
  X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_X509_STRICT);
  // Only the name that is filled in gets checked; with both empty the chain alone would decide.
  // The length 0 makes OpenSSL measure the string itself.
  if (!name.host.empty()) X509_VERIFY_PARAM_set1_host(param, name.host.c_str(), 0);
  if (!name.ip.empty()) X509_VERIFY_PARAM_set1_ip_asc(param, name.ip.c_str());
  // The return value is dropped because the context's error code tells success (X509_V_OK) and the
  // reason for a failure apart.
  X509_verify_cert(ctx.get());
  return X509_STORE_CTX_get_error(ctx.get());
}

TEST(TestCertificates, ServerCertificateHoldsForLocalhostAndLoopbackOnly) {
  TempDir dir;
  TestCertificates certs = TestCertificates::generate(dir.path());
  struct Case {
    Name name;
    int expected;
  } cases[] = {
      {{"localhost", ""}, X509_V_OK},
      {{"", "127.0.0.1"}, X509_V_OK},
      {{"example.com", ""}, X509_V_ERR_HOSTNAME_MISMATCH},
      {{"127.0.0.1", ""}, X509_V_ERR_HOSTNAME_MISMATCH},  // an IP address is no DNS name
      {{"", "127.0.0.2"}, X509_V_ERR_IP_ADDRESS_MISMATCH},
  };
  for (const Case& c : cases)
    EXPECT_EQ(verify(certs, certs, c.name), c.expected) << c.name.host << c.name.ip;
}

TEST(TestCertificates, KeyBelongsToTheCertificateAndOnlyTheCaSigns) {
  TempDir dir;
  TestCertificates certs = TestCertificates::generate(dir.path());
  X509Ptr cert = readCertificate(certs.certFile);
  X509Ptr ca = readCertificate(certs.caFile);
  PkeyPtr key = readKey(certs.keyFile);
  ASSERT_TRUE(cert && ca && key) << takeOpenSslError();
  EXPECT_EQ(X509_check_private_key(cert.get(), key.get()), 1);
  EXPECT_GT(X509_check_ca(ca.get()), 0);
  // 0 means the server certificate cannot act as a CA, which its CA:FALSE constraint brings about.
  EXPECT_EQ(X509_check_ca(cert.get()), 0);
  // The mask drops the set-id and sticky bits, leaving exactly 0600 to compare.
  EXPECT_EQ(std::filesystem::status(certs.keyFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(TestCertificates, EachCallMakesAFreshCa) {
  TempDir dir;
  std::filesystem::create_directory(dir / "a");
  std::filesystem::create_directory(dir / "b");
  TestCertificates a = TestCertificates::generate(dir / "a");
  TestCertificates b = TestCertificates::generate(dir / "b");
  EXPECT_EQ(verify(a, a, {"localhost", ""}), X509_V_OK);
  // Both CAs have the same subject name, so the name alone would match. The key identifier
  // differs, and b's CA is therefore not accepted as the issuer of a's certificate.
  EXPECT_EQ(verify(a, b, {"localhost", ""}), X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY);
}

}  // namespace
}  // namespace skelmar
