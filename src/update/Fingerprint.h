#ifndef RAVELTO_UPDATE_FINGERPRINT_H
#define RAVELTO_UPDATE_FINGERPRINT_H

#include <cstddef>
#include <memory>
#include <string>

// The fingerprint of a file's content as the update service states it in a
// manifest's "hash": SHA-256, 64 lowercase hex digits. Fed piece by piece,
// so a download is fingerprinted while it is written. Without a
// cryptography at hand (Cryptography.h) every digest is empty, and no
// file matches a manifest.
class Cryptography;
class Sha256;

class Fingerprint
{
public:
    // With the network module's cryptography, as the updater fingerprints.
    Fingerprint();
    // With the given one; null gives empty digests.
    explicit Fingerprint(const Cryptography* cryptography);
    ~Fingerprint();
    Fingerprint(const Fingerprint&) = delete;
    Fingerprint& operator=(const Fingerprint&) = delete;

    void Update(const void* data, std::size_t length);
    // The hex digest of everything fed so far; the object is then spent.
    // Empty without a cryptography.
    std::string HexDigest();

    static std::string OfBytes(const std::string& bytes);
    // Empty when the file cannot be read, and without a cryptography.
    static std::string OfFile(const std::string& path);

private:
    std::unique_ptr<Sha256> m_state;
};

// Compares two hex digests without regard to letter case; an empty text
// matches nothing.
bool SameFingerprint(const std::string& a, const std::string& b);

#endif
