/*
 * Signs a service's answers with a PEM key named on the command line, and serves the signatures.
 * SignServiceContent checks the options, reads the key, and fills content.signatures with one
 * signature per versioned answer plus one for the fallback answer. ServeSignature and
 * NginxSignatureLocations read that result, and treat an empty fallback signature as a service
 * that does not sign. A version without its own signature gets the fallback's, both through For
 * and through nginx's try_files.
 */
#include "AnswerSigning.h"

#include "HttpServer.h"
#include "ServiceContent.h"
#include "update/AnswerSignature.h"
#include "update/SigningKey.h"

#include <cstring>
#include <ctime>
#include <ostream>

const char* const kSignaturePath = "/Down/swupdate/t/pc/s/";
const char* const kSigningKeyOption = "--signing-key";
const char* const kExpiresInOption = "--expires-in";
const char* const kUnknownVersionSignatureFile = "Down/swupdate/t/pc/unknown-version-signature";

namespace
{
// Ten years: beyond that an expiry protects nothing.
const long kMostDays = 3650;

bool ReadDays(const std::string& text, long& days)
{
    // At most four digits keeps stol in range; "10000" fails here, while "0" passes here but fails
    // the range test below.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    days = std::stol(text);
    return days >= 1 && days <= kMostDays;
}
} // namespace

const std::string& AnswerSignatures::For(const std::string& version) const
{
    const auto found = byVersion.find(version);
    return found != byVersion.end() ? found->second : fallback;
}

int SignServiceContent(const std::map<std::string, std::string>& options, ServiceContent& content, std::ostream& err)
{
    const auto keyOption = options.find(kSigningKeyOption);
    const auto daysOption = options.find(kExpiresInOption);
    if (keyOption == options.end())
    {
        // --expires-in without a key is an error; neither option means no signing and success.
        if (daysOption == options.end())
            return 0;
        err << "ravelto-publish: " << kExpiresInOption << " needs " << kSigningKeyOption << "\n";
        return 2;
    }
    long days = 0;
    if (daysOption != options.end() && !ReadDays(daysOption->second, days))
    {
        err << "ravelto-publish: " << kExpiresInOption << " wants a number of days from 1 to " << kMostDays << "\n";
        return 2;
    }
    SigningKey key;
    std::string error;
    if (!key.ReadPem(keyOption->second, error))
    {
        err << error << "\n";
        return 1;
    }
    // Without --expires-in, days stays 0 and so does the expiry; with 30 days it is now plus
    // 2592000 seconds.
    const std::int64_t expiry = days == 0 ? 0 : static_cast<std::int64_t>(std::time(nullptr)) + days * 86400;
    AnswerSignatures& signatures = content.signatures;
    for (const auto& [version, answer] : content.answers)
        signatures.byVersion[version] = SignAnswer(key, answer, SignatureScope::Version, version, expiry);
    // Signed with no version, under the scope that covers any version asked for.
    signatures.fallback = SignAnswer(key, content.fallback, SignatureScope::AnyVersion, std::string(), expiry);
    return 0;
}

std::string NginxSignatureLocations(const AnswerSignatures& signatures)
{
    if (signatures.IsEmpty())
        return std::string();
    const std::string fallback = kUnknownVersionSignatureFile;
    return std::string("    location ") + kSignaturePath +
           " {\n"
           "        types { }\n"
           "        default_type text/plain;\n"
           "        try_files $uri /" +
           fallback +
           ";\n"
           "    }\n"
           "    location = /" +
           fallback +
           " {\n"
           "        internal;\n"
           "        types { }\n"
           "        default_type text/plain;\n"
           "    }\n";
}

bool ServeSignature(const AnswerSignatures& signatures, const std::string& path, HttpReply& reply)
{
    const std::size_t prefix = std::strlen(kSignaturePath);
    if (path.compare(0, prefix, kSignaturePath) != 0)
        return false;
    if (signatures.IsEmpty())
        reply.status = 404;
    else
    {
        // Everything after the prefix is the version, e.g. /Down/swupdate/t/pc/s/1.2 asks for 1.2;
        // an unknown version gets the fallback signature.
        reply.text = signatures.For(path.substr(prefix));
        reply.contentType = "text/plain";
    }
    return true;
}
