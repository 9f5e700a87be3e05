#include "SelfSignedCertificate.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace
{
// Builds the extension from OpenSSL's configuration-string form, appends it at the end of the list
// (-1) and then frees the local copy, since X509_add_ext stores a duplicate.
void AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr)
        throw std::runtime_error("certificate extension refused");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}
} // namespace

SelfSignedCertificate::SelfSignedCertificate()
    : m_key(EVP_EC_gen("P-256"))
    , m_certificate(X509_new())
{
    if (m_key == nullptr || m_certificate == nullptr)
        throw std::runtime_error("no key or certificate");
    // The value 2 means X.509 v3, the version that can carry the extensions added below.
    X509_set_version(m_certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(m_certificate), 1);
    // Valid from an hour before now to a day after now.
    X509_gmtime_adj(X509_getm_notBefore(m_certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(m_certificate), 24 * 3600);
    X509_set_pubkey(m_certificate, m_key);
    X509_NAME* name = X509_get_subject_name(m_certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // The subject name is also the issuer, so the certificate is self-issued and signed with its
    // own key.
    X509_set_issuer_name(m_certificate, name);
    AddExtension(m_certificate, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(m_certificate, NID_subject_alt_name, "IP:127.0.0.1");
    // Signing comes last because the signature covers every field set above.
    if (X509_sign(m_certificate, m_key, EVP_sha256()) == 0)
        throw std::runtime_error("signing failed");
}

SelfSignedCertificate::~SelfSignedCertificate()
{
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
}

std::string SelfSignedCertificate::Pem() const
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, m_certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // The length is passed explicitly because memory BIO data is not NUL-terminated.
    std::string pem(data, static_cast<size_t>(length));
    BIO_free(bio);
    return pem;
}
