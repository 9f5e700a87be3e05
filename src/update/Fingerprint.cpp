/*
 * Fingerprint holds a SHA-256 state taken from a cryptography object, fed piece by piece through
 * Update and turned into lowercase hex by HexDigest. OfBytes and OfFile run a whole string or file
 * through one such object. Without a cryptography the state stays null, so updates do nothing and
 * every digest is empty, which SameFingerprint never accepts.
 */
#include "Fingerprint.h"

#include "Cryptography.h"
#include "HttpModule.h"

#include <cctype>
#include <fstream>

Fingerprint::Fingerprint()
    : Fingerprint(LoadModuleCryptography())
{
}

Fingerprint::Fingerprint(const Cryptography* cryptography)
{
    if (cryptography != nullptr)
        m_state = cryptography->NewSha256();
}

Fingerprint::~Fingerprint() = default;

void Fingerprint::Update(const void* data, std::size_t length)
{
    if (m_state)
        m_state->Update(data, length);
}

std::string Fingerprint::HexDigest()
{
    const std::string digest = m_state ? m_state->Digest() : std::string();
    static const char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const char byte : digest)
    {
        // Each byte gives two digits, high nibble first: 0xA7 gives "a7".
        text += hex[static_cast<unsigned char>(byte) >> 4];
        text += hex[static_cast<unsigned char>(byte) & 0x0f];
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
    // The last short read fails, but gcount still counts its bytes, so the tail is fed too: 70000
    // bytes go in as 65536 and then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        fingerprint.Update(buffer, static_cast<std::size_t>(in.gcount()));
    // Only bad marks a read error; the fail and eof flags at the end of the file are normal.
    if (in.bad())
        return std::string();
    return fingerprint.HexDigest();
}

bool SameFingerprint(const std::string& a, const std::string& b)
{
    // An empty text is no digest: a file fingerprinted without a
    // cryptography must not pass for one whose manifest gives no hash.
    if (a.empty() || a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // The cast keeps tolower from getting a negative char value, which is undefined behaviour.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}
