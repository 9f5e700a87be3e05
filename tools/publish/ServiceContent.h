#ifndef RAVELTO_PUBLISH_SERVICECONTENT_H
#define RAVELTO_PUBLISH_SERVICECONTENT_H

#include "AnswerSigning.h"
#include "ReleaseStore.h"

#include <cstdint>
#include <map>
#include <string>

// Everything the update service answers, worked out once from a
// fingerprinted store: one answer per known version, the answer for any
// other version, and the files that the manifests point at.

// Where the updater sends its one request; the version follows.
extern const char* const kAnswerPath;

struct ServedFile
{
    std::string path;
    std::uint64_t size = 0;
    // The file as it was fingerprinted; it is served only while it is so.
    FileStamp stamp;
};

struct ServiceContent
{
    // By version: "0" for the newest, the two manifests for the others.
    std::map<std::string, std::string> answers;
    // For an unknown or empty version: everything is to be installed.
    std::string fallback;
    // By the URL path (unescaped, as a request carries it) of each file.
    std::map<std::string, ServedFile> files;
    // Beside the answers, when the publisher signs them.
    AnswerSignatures signatures;

    const std::string& AnswerFor(const std::string& version) const;
};

// A base URL split into the part before the path and the path, which is
// empty or starts with "/" and has no "/" at its end.
struct BaseUrl
{
    std::string origin;
    std::string path;
};

// Only http and https, which the updater fetches; the path may hold only
// letters, digits, "-._~" and "/", so that it stands for itself in a
// request. Empty error text when the URL is accepted.
bool ParseBaseUrl(const std::string& text, BaseUrl& url, std::string& error);

// The URL path of a file below the base path, each segment escaped.
std::string FileUrlPath(const BaseUrl& base, const Release& release, const StoredFile& file);

ServiceContent BuildServiceContent(const ReleaseStore& store, const BaseUrl& base);

#endif
