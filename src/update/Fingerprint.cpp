#include "Fingerprint.h"

#include <openssl/evp.h>

#include <cctype>
#include <fstream>
#include <stdexcept>

struct Fingerprint::State
{
    EVP_MD_CTX* ctx = nullptr;
    ~State() { EVP_MD_CTX_free(ctx); }
};

Fingerprint::Fingerprint()
    : m_state(std::make_unique<State>())
{
    m_state->ctx = EVP_MD_CTX_new();
    if (m_state->ctx == nullptr || EVP_DigestInit_ex(m_state->ctx, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

Fingerprint::~Fingerprint() = default;

void Fingerprint::Update(const void* data, std::size_t length)
{
    if (length > 0)
        EVP_DigestUpdate(m_state->ctx, data, length);
}

std::string Fingerprint::HexDigest()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_state->ctx, digest, &length);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i)
    {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0f];
    }
    return text;
}

std::string Fingerprint::OfBytes(const std::string& bytes)
{
    Fingerprint fingerprint;
    fingerprint.Update(bytes.data(), bytes.size());
    return fingerprint.HexDigest();
}

std::string Fingerprint::OfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    Fingerprint fingerprint;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        fingerprint.Update(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return std::string();
    return fingerprint.HexDigest();
}

bool SameFingerprint(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
