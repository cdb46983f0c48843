/*
 * Builds a two-level certificate chain in memory and writes it as PEM files: a self-signed CA,
 * then a server certificate signed with the CA's key. Each step returns a Result or Status, and
 * the first failure ends the run with the OpenSSL error text attached. Only generate() turns that
 * error into a test failure and empty paths. The CA must exist before the server certificate,
 * which takes its issuer name, key identifier and signature from it.
 */
#include "testlib/test_certificates.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

#include "support/error.h"
#include "testlib/openssl_support.h"

namespace skelmar::testlib {

namespace {

constexpr long kValidBefore = 60L * 60;         // an hour back, against clock skew
constexpr long kValidFor = 30L * 24 * 60 * 60;  // thirty days

using Extensions = std::initializer_list<std::pair<int, const char*>>;

Error openSslError(std::string_view what) {
  return Error(std::string(what) + ": " + takeOpenSslError());
}

Result<PkeyPtr> makeKey() {
  PkeyPtr key(EVP_EC_gen("P-256"));
  if (!key) return openSslError("cannot make a P-256 key");
  return key;
}

// Draws 64 random bits with the top one set, so the serial lies between 2^63 and 2^64-1: it is not
// zero, and a repeat is very unlikely.
Status setRandomSerial(X509* cert) {
  BignumPtr serial(BN_new());
  if (!serial || BN_rand(serial.get(), 64, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) != 1 ||
      BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert)) == nullptr)
    return openSslError("cannot set a serial number");
  return {};
}

// The values are parsed as text against a context without a configuration database, so they must
// be literal and cannot refer to a section. The list only views the caller's braces, which last
// until the makeCertificate call is over.
Status addExtensions(X509* cert, X509* issuer, Extensions extensions) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // "hash" digests the subject's public key and "keyid:always" copies the issuer's key identifier,
  // so both certificates have to be in the context.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  for (const auto& [nid, value] : extensions) {
    X509ExtensionPtr ext(X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value));
    // X509_add_ext appends a copy (-1 means at the end), so ext still frees its own object.
    if (!ext || X509_add_ext(cert, ext.get(), -1) != 1)
      return openSslError(std::string("cannot add the extension ") + value);
  }
  return {};
}

// A certificate for `key` named `commonName`, signed by `issuer` with `issuerKey`; with no issuer
// it signs itself with `key`.
Result<X509Ptr> makeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer,
                                EVP_PKEY* issuerKey, Extensions extensions) {
  X509Ptr cert(X509_new());
  if (!cert || X509_set_version(cert.get(), X509_VERSION_3) != 1)
    return openSslError("cannot make a certificate");
  if (Status s = setRandomSerial(cert.get()); !s) return s.error();
  // Both times are offsets in seconds from now: -3600 for the start and 2592000 for the end.
  if (X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kValidBefore) == nullptr ||
      X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValidFor) == nullptr)
    return openSslError("cannot set the validity");
  X509_NAME* subject = X509_get_subject_name(cert.get());
  if (X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>("skelmar tests"), -1, -1,
                                 0) != 1 ||
      X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                 0) != 1)
    return openSslError("cannot set the subject");
  // A self-signed certificate is its own issuer. The subject must be filled in by now, because its
  // name is copied into the issuer field below.
  if (issuer == nullptr) {
    issuer = cert.get();
    issuerKey = key;
  }
  if (X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer)) != 1 ||
      X509_set_pubkey(cert.get(), key) != 1)
    return openSslError("cannot set the issuer or the public key");
  // This comes after the public key is set, since the key identifier is computed from it, and
  // before signing, since the signature covers the extensions.
  if (Status s = addExtensions(cert.get(), issuer, extensions); !s) return s.error();
  // X509_sign returns the signature's size on success and 0 on failure, hence no comparison with
  // 1.
  if (X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0)
    return openSslError("cannot sign the certificate");
  return cert;
}

template <class Write>
Status writePem(const std::filesystem::path& file, Write write) {
  BioPtr bio(BIO_new_file(file.c_str(), "w"));
  if (!bio || !write(bio.get())) return openSslError("cannot write " + file.string());
  return {};
}

Result<TestCertificates> writeCertificates(const std::filesystem::path& dir) {
  Result<PkeyPtr> caKey = makeKey();
  if (!caKey) return caKey.error();
  // pathlen:0 lets this CA sign end certificates but no further CA. Its subject key identifier is
  // what the server certificate's authority identifier points to.
  Result<X509Ptr> ca = makeCertificate("skelmar test CA", caKey->get(), nullptr, nullptr,
                                       {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                                        {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                        {NID_subject_key_identifier, "hash"}});
  if (!ca) return ca.error();

  Result<PkeyPtr> key = makeKey();
  if (!key) return key.error();
  // Clients match the alternative names. The address needs its own IP entry, because an IP address
  // is not compared with DNS entries.
  Result<X509Ptr> cert = makeCertificate("localhost", key->get(), ca->get(), caKey->get(),
                                         {{NID_basic_constraints, "critical,CA:FALSE"},
                                          {NID_key_usage, "critical,digitalSignature"},
                                          {NID_ext_key_usage, "serverAuth"},
                                          {NID_subject_key_identifier, "hash"},
                                          {NID_authority_key_identifier, "keyid:always"},
                                          {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}});
  if (!cert) return cert.error();

  TestCertificates files{dir / "ca.pem", dir / "server.pem", dir / "server-key.pem"};
  if (Status s = writePem(files.caFile, [&](BIO* b) { return PEM_write_bio_X509(b, ca->get()); });
      !s)
    return s.error();
  if (Status s =
          writePem(files.certFile, [&](BIO* b) { return PEM_write_bio_X509(b, cert->get()); });
      !s)
    return s.error();
  if (Status s = writePem(files.keyFile,
                          [&](BIO* b) {
                            // With no cipher and no passphrase the key is written unencrypted, so
                            // a server can load it without a prompt.
                            return PEM_write_bio_PrivateKey(b, key->get(), nullptr, nullptr, 0,
                                                            nullptr, nullptr);
                          });
      !s)
    return s.error();
  std::error_code ec;
  std::filesystem::permissions(
      files.keyFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  return files;
}

}  // namespace

TestCertificates TestCertificates::generate(const std::filesystem::path& dir) {
  Result<TestCertificates> made = writeCertificates(dir);
  if (!made) {
    ADD_FAILURE() << "cannot make the test certificates: " << made.error().message();
    return {};
  }
  return std::move(made).value();
}

}  // namespace skelmar::testlib
