#ifndef RAVELTO_UPDATE_CRYPTOGRAPHY_H
#define RAVELTO_UPDATE_CRYPTOGRAPHY_H

#include <cstddef>
#include <memory>
#include <string>

// The two checks the engine makes with a cryptography library: the SHA-256
// of what it downloads and the Ed25519 signatures of the service's answers.
// Behind an interface, so that the updater maps the library with the
// network module, on its first request, and not at start-up: the network
// module carries it anyway, for TLS.

// One digest under way.
class Sha256
{
public:
    virtual ~Sha256() = default;
    virtual void Update(const void* data, std::size_t length) = 0;
    // The 32 bytes of the digest of everything fed so far; the state is
    // then spent.
    virtual std::string Digest() = 0;
};

class Cryptography
{
public:
    virtual ~Cryptography() = default;
    // Null when the library cannot give one.
    virtual std::unique_ptr<Sha256> NewSha256() const = 0;
    // Whether signature is the Ed25519 signature of message under the raw
    // 32-byte publicKey.
    virtual bool VerifyEd25519(const std::string& publicKey, const std::string& message,
                               const std::string& signature) const = 0;
};

// The library's implementation, which lives as long as the process: the
// network module's second export (see LoadModuleCryptography), and what the
// publisher, which links the library, hands its fingerprints.
extern "C" const Cryptography* RaveltoCryptography();
using CryptographyFactory = decltype(&RaveltoCryptography);
const char kCryptographyFactoryName[] = "RaveltoCryptography";

#endif
