#ifndef RAVELTO_UPDATE_SIGNINGKEY_H
#define RAVELTO_UPDATE_SIGNINGKEY_H

#include "AnswerSignature.h"
#include "Base64.h"

#include <cstdint>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

// An Ed25519 private key: the publisher signs answers with it. The updater
// only ever holds public keys (see AnswerSignature.h), and never links this.
class SigningKey
{
public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    bool IsOk() const { return m_key != nullptr; }

    // A fresh key pair from the system's random source.
    bool Generate();
    // Reads a PEM private key; refuses any key that is not Ed25519.
    bool ReadPem(const std::string& path, std::string& error);
    // Writes the key as PEM into a new file that only its owner can read;
    // an existing file is never overwritten.
    bool WritePem(const std::string& path, std::string& error) const;

    // The public key as base64 of its 32 raw bytes: the text that goes into
    // the updater's settings.
    std::string PublicKeyText() const;

    // The 64-byte signature of a message; empty on failure.
    std::string Sign(const std::string& message) const;

private:
    EVP_PKEY* m_key;
};

// The signature file for an answer. `version` is ignored for AnyVersion.
// Empty when the key cannot sign.
std::string SignAnswer(const SigningKey& key, const std::string& answer, SignatureScope scope,
                       const std::string& version, std::int64_t expiry);

#endif
