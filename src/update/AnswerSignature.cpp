/*
 * Builds the byte message an Ed25519 key signs for an update answer, writes and parses the
 * one-line signature file, and decides a verdict. VerifyAnswer parses the file, rebuilds the
 * message from the answer, the requested version and the file's scope and expiry, and tries each
 * key through the cryptography module. It then checks expiry and, for an any-version signature,
 * that the answer lists no installed version.
 */
#include "AnswerSignature.h"

#include "Base64.h"
#include "Cryptography.h"
#include "HttpModule.h"

#include <json/json.h>

#include <exception>
#include <memory>
#include <sstream>

namespace
{
// With its terminating zero byte, which no version text can hold.
const char kLabel[] = "RAVELTO-UPDATE-ANSWER-V1";
const char kFileTag[] = "ravelto-signature-1";
const std::size_t kSignatureSize = 64;
const std::size_t kPublicKeySize = 32;

// Writes the low `bytes` bytes of value, most significant first: 0x0102 with 4 bytes gives 00 00
// 01 02.
void AppendBigEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

const char* ScopeWord(SignatureScope scope)
{
    return scope == SignatureScope::AnyVersion ? "any" : "version";
}

struct SignatureFile
{
    SignatureScope scope = SignatureScope::Version;
    std::int64_t expiry = 0;
    std::string signature;
};

// At most 18 digits, so the largest accepted value, 999999999999999999, stays below the int64
// maximum and std::stoll cannot throw.
bool IsDecimal(const std::string& text)
{
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Exactly the four fields and an optional line end; nothing else passes.
bool ParseSignatureFile(std::string text, SignatureFile& file)
{
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    std::istringstream fields(text);
    std::string tag, scope, expiry, signature, extra;
    fields >> tag >> scope >> expiry >> signature;
    // Rebuilding the line from the four fields rejects leading spaces, doubled spaces and tabs,
    // which the stream reader would otherwise have skipped silently.
    if (fields >> extra || tag != kFileTag || !IsDecimal(expiry) ||
        text != tag + " " + scope + " " + expiry + " " + signature)
        return false;
    if (scope == ScopeWord(SignatureScope::Version))
        file.scope = SignatureScope::Version;
    else if (scope == ScopeWord(SignatureScope::AnyVersion))
        file.scope = SignatureScope::AnyVersion;
    else
        return false;
    file.expiry = std::stoll(expiry);
    // A signature that decodes to anything but 64 bytes counts as malformed, not as a key
    // mismatch.
    return DecodeBase64(signature, file.signature) && file.signature.size() == kSignatureSize;
}

bool VerifyWithKey(const std::string& publicKeyText, const std::string& message, const std::string& signature)
{
    std::string raw;
    if (!DecodeBase64(publicKeyText, raw) || raw.size() != kPublicKeySize)
        return false;
    // Without the library nothing verifies, so every answer is refused.
    const Cryptography* cryptography = LoadModuleCryptography();
    return cryptography != nullptr && cryptography->VerifyEd25519(raw, message, signature);
}

// Read with the same reader and the same status rule as the check itself,
// so that the two can never disagree about what the answer says.
bool ListsNoInstalledVersion(const std::string& answer)
{
    Json::Value root;
    try
    {
        Json::Reader reader;
        if (!reader.parse(answer, root, false) || !root.isObject())
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    const Json::Value& installed = root["CurrentVersion"];
    // A missing CurrentVersion reads as null and counts as listing no installed version.
    if (installed.isNull())
        return true;
    if (!installed.isObject())
        return false;
    const Json::Value& status = installed["status"];
    return status.isConvertibleTo(Json::intValue) && status.asInt() == 0;
}
} // namespace

std::string SignedMessage(const std::string& answer, SignatureScope scope, const std::string& version,
                          std::int64_t expiry)
{
    // Binding the temporary to a const reference keeps it alive for the whole function; an
    // any-version message carries length 0 and no version bytes.
    const std::string& named = scope == SignatureScope::AnyVersion ? std::string() : version;
    std::string message(kLabel, sizeof kLabel);
    // 21 is the scope byte plus the 4-, 8- and 8-byte fields that follow the 25-byte label.
    message.reserve(message.size() + 21 + named.size() + answer.size());
    message += static_cast<char>(scope);
    AppendBigEndian(message, named.size(), 4);
    message += named;
    AppendBigEndian(message, static_cast<std::uint64_t>(expiry), 8);
    AppendBigEndian(message, answer.size(), 8);
    message += answer;
    return message;
}

std::string SignatureFileLine(SignatureScope scope, std::int64_t expiry, const std::string& signature)
{
    return std::string(kFileTag) + " " + ScopeWord(scope) + " " + std::to_string(expiry) + " " +
           EncodeBase64(signature) + "\n";
}

SignatureVerdict VerifyAnswer(const std::string& answer, const std::string& version, const std::string& signatureFile,
                              const std::vector<std::string>& publicKeys, std::int64_t now)
{
    SignatureFile file;
    if (!ParseSignatureFile(signatureFile, file))
        return SignatureVerdict::Malformed;
    const std::string message = SignedMessage(answer, file.scope, version, file.expiry);
    bool matched = false;
    // Once one key matches, short-circuiting skips the remaining keys; an empty key list leaves
    // matched false.
    for (const std::string& key : publicKeys)
        matched = matched || VerifyWithKey(key, message, file.signature);
    if (!matched)
        return SignatureVerdict::NoKeyMatches;
    // Expiry is read only after a key matched, so an unverified expiry never decides the verdict;
    // an expiry equal to now already counts as expired.
    if (file.expiry != 0 && now >= file.expiry)
        return SignatureVerdict::Expired;
    if (file.scope == SignatureScope::AnyVersion && !ListsNoInstalledVersion(answer))
        return SignatureVerdict::AnyVersionOnListed;
    return SignatureVerdict::Accepted;
}

const char* DescribeVerdict(SignatureVerdict verdict)
{
    switch (verdict)
    {
    case SignatureVerdict::Accepted: return "answer signature accepted";
    case SignatureVerdict::Malformed: return "answer signature missing or malformed";
    case SignatureVerdict::NoKeyMatches: return "answer signature matches no configured key";
    case SignatureVerdict::Expired: return "answer signature expired";
    case SignatureVerdict::AnyVersionOnListed:
        return "any-version signature on an answer that lists the installed version";
    }
    // Reached only for a value outside the enumerators.
    return "answer signature refused";
}
