#ifndef RAVELTO_UPDATE_SIGNINGKEY_H
#define RAVELTO_UPDATE_SIGNINGKEY_H

#include <string>

typedef struct evp_pkey_st EVP_PKEY;

// An Ed25519 private key: the publisher signs answers with it. The updater
// only ever holds public keys (see AnswerSignature.h).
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

// Base64 with padding, no line breaks.
std::string EncodeBase64(const std::string& bytes);
// Strict: only the 64 letters, padding at the end only, a length that is a
// multiple of four. False for anything else.
bool DecodeBase64(const std::string& text, std::string& bytes);

#endif
