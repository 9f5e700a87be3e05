#ifndef RAVELTO_PUBLISH_ANSWERSIGNING_H
#define RAVELTO_PUBLISH_ANSWERSIGNING_H

#include <iosfwd>
#include <map>
#include <string>

struct HttpReply;
struct ServiceContent;

// Where the signature of each answer is served: the version follows, as
// it follows kAnswerPath for the answer itself.
extern const char* const kSignaturePath;

// The signature files (see update/AnswerSignature.h) of a service's answers.
// Empty when the service does not sign.
struct AnswerSignatures
{
    std::map<std::string, std::string> byVersion;
    // For the fallback answer: signed for any version.
    std::string fallback;

    bool IsEmpty() const { return fallback.empty(); }
    const std::string& For(const std::string& version) const;
};

// The options that sign: --signing-key PRIVATE.pem and --expires-in DAYS.
extern const char* const kSigningKeyOption;
extern const char* const kExpiresInOption;

// Signs every answer of the content when the options ask for it. Returns
// the exit status so far: 0 fine (also when nothing is signed), 1 the key
// cannot be used, 2 the options are wrong; one line on err when not 0.
int SignServiceContent(const std::map<std::string, std::string>& options, ServiceContent& content, std::ostream& err);

// In a static tree: the signature for any other version, below the tree's
// root, and the nginx locations that serve the signatures (empty text when
// there are none), unknown versions falling back as their answers do.
extern const char* const kUnknownVersionSignatureFile;
std::string NginxSignatureLocations(const AnswerSignatures& signatures);

// Answers a request for a signature; false when the path is not one.
// The reply's text is the signatures' own, as long-lived as they are.
bool ServeSignature(const AnswerSignatures& signatures, const std::string& path, HttpReply& reply);

#endif
