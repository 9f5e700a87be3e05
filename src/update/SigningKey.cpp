/*
 * Holds at most one Ed25519 private key as an OpenSSL EVP_PKEY. Generate or ReadPem fills it,
 * WritePem saves it, and PublicKeyText and Sign use it. SignAnswer feeds Sign with the message
 * built by SignedMessage and wraps the result with SignatureFileLine. Each loader frees the key
 * held before, so a failed load leaves the object not IsOk. After OpenSSL failures the error queue
 * is cleared so later calls do not find stale entries.
 */
#include "SigningKey.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace
{
const std::size_t kRawKeySize = 32;
const std::size_t kSignatureSize = 64;

struct BioFree
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct DigestFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Loops over short writes and retries on EINTR. A zero-byte write counts as failure, which ends
// the loop rather than spinning.
bool WriteAll(int descriptor, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
} // namespace

SigningKey::SigningKey()
    : m_key(nullptr)
{
}

SigningKey::~SigningKey()
{
    EVP_PKEY_free(m_key);
}

bool SigningKey::Generate()
{
    EVP_PKEY_free(m_key);
    // On failure keygen returns null, so IsOk turns false.
    m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    return m_key != nullptr;
}

bool SigningKey::ReadPem(const std::string& path, std::string& error)
{
    EVP_PKEY_free(m_key);
    m_key = nullptr;
    std::unique_ptr<BIO, BioFree> bio(BIO_new_file(path.c_str(), "r"));
    if (!bio)
    {
        ERR_clear_error();
        error = path + ": cannot be read";
        return false;
    }
    // Null callback and passphrase arguments are passed, and any key type other than Ed25519 is
    // rejected below.
    m_key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    ERR_clear_error();
    if (m_key == nullptr || EVP_PKEY_get_id(m_key) != EVP_PKEY_ED25519)
    {
        EVP_PKEY_free(m_key);
        m_key = nullptr;
        error = path + ": not an Ed25519 private key in PEM";
        return false;
    }
    return true;
}

bool SigningKey::WritePem(const std::string& path, std::string& error) const
{
    // Encodes into memory first, so a file is only created once the PEM text exists. The key is
    // written without encryption.
    std::unique_ptr<BIO, BioFree> pem(BIO_new(BIO_s_mem()));
    if (!IsOk() || !pem || PEM_write_bio_PrivateKey(pem.get(), m_key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
    {
        ERR_clear_error();
        error = "the key cannot be encoded";
        return false;
    }
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(pem.get(), &bytes);
    // O_EXCL: a key someone already relies on must never be replaced.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        error = path + (errno == EEXIST ? ": exists already; a key is never overwritten"
                                        : ": " + std::string(std::strerror(errno)));
        return false;
    }
    const bool written = WriteAll(descriptor, bytes, static_cast<std::size_t>(size));
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed)
    {
        ::unlink(path.c_str());
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

std::string SigningKey::PublicKeyText() const
{
    unsigned char raw[kRawKeySize];
    std::size_t size = sizeof raw;
    // Any size other than 32 bytes yields empty text rather than a malformed key.
    if (!IsOk() || EVP_PKEY_get_raw_public_key(m_key, raw, &size) != 1 || size != kRawKeySize)
        return std::string();
    return EncodeBase64(std::string(reinterpret_cast<const char*>(raw), size));
}

std::string SigningKey::Sign(const std::string& message) const
{
    std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    unsigned char signature[kSignatureSize];
    std::size_t size = sizeof signature;
    // Ed25519 takes the message whole, with no digest of the caller's.
    if (!IsOk() || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key) != 1 ||
        EVP_DigestSign(context.get(), signature, &size, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1)
    {
        ERR_clear_error();
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(signature), size);
}

std::string SignAnswer(const SigningKey& key, const std::string& answer, SignatureScope scope,
                       const std::string& version, std::int64_t expiry)
{
    // A failed signature yields an empty result, never a signature line without a signature.
    const std::string signature = key.Sign(SignedMessage(answer, scope, version, expiry));
    if (signature.empty())
        return std::string();
    return SignatureFileLine(scope, expiry, signature);
}
