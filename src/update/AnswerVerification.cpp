/*
 * Fetches an answer's signature file, verifies the answer with the configured keys at the current
 * time, traces the verdict and turns it into yes or no.
 */
#include "AnswerVerification.h"

#include "AnswerSignature.h"
#include "HttpInputStream.h"
#include "Settings.h"
#include "platform/Trace.h"

#include <ctime>

namespace
{
// A signature file is one short line; anything longer is not one.
const std::size_t kSignatureLimit = 1024;
} // namespace

bool IsAnswerAuthentic(const wxString& version, const wxString& body)
{
    const std::vector<std::string> keys = GetUpdaterSettings().publicKeys;
    if (keys.empty())
        return true;
    wxString url;
    std::string signature;
    // A URL that cannot be built or a failed fetch leaves the signature empty, so partial bytes
    // never reach VerifyAnswer, which reports the empty file as malformed.
    if (BuildSignatureUrl(version, url) && !FetchUrlBytes(url, kSignatureLimit, signature))
        signature.clear();
    const SignatureVerdict verdict = VerifyAnswer(body.utf8_string(), version.utf8_string(), signature, keys,
                                                  static_cast<std::int64_t>(std::time(nullptr)));
    WriteTrace(DescribeVerdict(verdict));
    return verdict == SignatureVerdict::Accepted;
}
