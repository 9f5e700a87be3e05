// The engine's cryptography on OpenSSL's libcrypto. Built into the network
// module, and into the publisher, which links the library itself.
#include "Cryptography.h"

#include <openssl/err.h>
#include <openssl/evp.h>

namespace
{
class OpenSslSha256 : public Sha256
{
public:
    // Takes ownership of an initialised context and frees it in the destructor; copying is deleted
    // so that it is freed once.
    explicit OpenSslSha256(EVP_MD_CTX* context)
        : m_context(context)
    {
    }
    ~OpenSslSha256() override { EVP_MD_CTX_free(m_context); }
    OpenSslSha256(const OpenSslSha256&) = delete;
    OpenSslSha256& operator=(const OpenSslSha256&) = delete;

    void Update(const void* data, std::size_t length) override
    {
        // A zero-length update makes no library call.
        if (length > 0)
            EVP_DigestUpdate(m_context, data, length);
    }

    std::string Digest() override
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // Finalises the digest, 32 bytes for SHA-256; on failure the result is empty, which no
        // real digest is.
        if (EVP_DigestFinal_ex(m_context, digest, &length) != 1)
            return std::string();
        return std::string(reinterpret_cast<const char*>(digest), length);
    }

private:
    EVP_MD_CTX* m_context;
};

class OpenSslCryptography : public Cryptography
{
public:
    std::unique_ptr<Sha256> NewSha256() const override
    {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // On either failure the context is freed, which OpenSSL treats as a no-op for null, and
        // the caller gets null.
        if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
        {
            EVP_MD_CTX_free(context);
            return nullptr;
        }
        return std::make_unique<OpenSslSha256>(context);
    }

    bool VerifyEd25519(const std::string& publicKey, const std::string& message,
                       const std::string& signature) const override
    {
        // A key whose size is not Ed25519's gives null, so the result is false. Ed25519 is
        // verified in one shot with no digest named.
        EVP_PKEY* key = EVP_PKEY_new_raw_public_key(
            EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()), publicKey.size());
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        const bool valid =
            key != nullptr && context != nullptr &&
            EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
            EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                             reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
        EVP_MD_CTX_free(context);
        EVP_PKEY_free(key);
        // Empties this thread's OpenSSL error queue, so a refused signature leaves nothing behind
        // for later calls.
        ERR_clear_error();
        return valid;
    }
};
} // namespace

extern "C" __attribute__((visibility("default"))) const Cryptography* RaveltoCryptography()
{
    // Built on the first call and kept for the life of the process, so the returned pointer stays
    // valid.
    static const OpenSslCryptography cryptography;
    return &cryptography;
}
