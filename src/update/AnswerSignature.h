#ifndef RAVELTO_UPDATE_ANSWERSIGNATURE_H
#define RAVELTO_UPDATE_ANSWERSIGNATURE_H

#include <cstdint>
#include <string>
#include <vector>

// Detached Ed25519 signatures over the service's answers. The answer keeps
// its own bytes; its signature is a small text served beside it, and what
// the key signs is a message built from the answer and its circumstances:
//
//   offset  size  field
//   0       25    label "RAVELTO-UPDATE-ANSWER-V1" and a zero byte: this
//                 format and this purpose, never anything else
//   25      1     scope: 1 one version, 2 any version (the fallback)
//   26      4     length N of the version, big-endian (0 for any version)
//   30      N     the version the updater asked for, as it asked
//   30+N    8     expiry, seconds since 1970 UTC, big-endian; 0 for none
//   38+N    8     length M of the answer, big-endian
//   46+N    M     the answer's exact bytes
//
// Every field has a fixed size or a length before it, so no two different
// sets of fields give the same message.
//
// The signature file is one line of ASCII:
//   "ravelto-signature-1 SCOPE EXPIRY SIGNATURE\n"
// SCOPE "version" or "any", EXPIRY decimal seconds (0 for none), SIGNATURE
// base64 of the 64 signature bytes.

enum class SignatureScope
{
    Version = 1,
    AnyVersion = 2
};

std::string SignedMessage(const std::string& answer, SignatureScope scope, const std::string& version,
                          std::int64_t expiry);

// The signature file's line for the 64 bytes of a signature of the message
// of these fields (the signing itself is the publisher's: SigningKey.h).
std::string SignatureFileLine(SignatureScope scope, std::int64_t expiry, const std::string& signature);

// What the updater concludes from an answer and its signature file.
enum class SignatureVerdict
{
    Accepted,
    Malformed,    // not a signature file of this format
    NoKeyMatches, // forged, altered, or made for another version
    Expired,
    AnyVersionOnListed // a fallback signature on an answer that lists the installed version
};

// Checks the signature file of an answer to a request for `version` against
// the public keys (base64 texts; malformed ones match nothing), at the time
// `now` (seconds since 1970 UTC). An any-version signature is accepted only
// on a JSON object whose CurrentVersion has status 0, read as the check
// reads it.
SignatureVerdict VerifyAnswer(const std::string& answer, const std::string& version, const std::string& signatureFile,
                              const std::vector<std::string>& publicKeys, std::int64_t now);

// One line for the traces, naming the verdict.
const char* DescribeVerdict(SignatureVerdict verdict);

#endif
