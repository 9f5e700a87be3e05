/*
 * Declares the owner of an OpenSSL key and certificate pair; copying is deleted so each raw
 * pointer is freed once, and Certificate() and Key() lend them without passing ownership.
 */
#ifndef RAVELTO_TESTS_UPDATE_SELFSIGNEDCERTIFICATE_H
#define RAVELTO_TESTS_UPDATE_SELFSIGNEDCERTIFICATE_H

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

// A fresh key and a self-signed certificate for 127.0.0.1, made in memory.
class SelfSignedCertificate
{
public:
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    X509* Certificate() const { return m_certificate; }
    EVP_PKEY* Key() const { return m_key; }
    std::string Pem() const;

private:
    EVP_PKEY* m_key;
    X509* m_certificate;
};

#endif
