#ifndef RAVELTO_UPDATE_FINGERPRINT_H
#define RAVELTO_UPDATE_FINGERPRINT_H

#include <cstddef>
#include <memory>
#include <string>

// The fingerprint of a file's content as the update service states it in a
// manifest's "hash": SHA-256, 64 lowercase hex digits. Fed piece by piece,
// so a download is fingerprinted while it is written.
class Fingerprint
{
public:
    Fingerprint();
    ~Fingerprint();
    Fingerprint(const Fingerprint&) = delete;
    Fingerprint& operator=(const Fingerprint&) = delete;

    void Update(const void* data, std::size_t length);
    // The hex digest of everything fed so far; the object is then spent.
    std::string HexDigest();

    static std::string OfBytes(const std::string& bytes);
    // Empty when the file cannot be read.
    static std::string OfFile(const std::string& path);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Compares two hex digests without regard to letter case.
bool SameFingerprint(const std::string& a, const std::string& b);

#endif
