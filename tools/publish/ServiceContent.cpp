/*
 * Turns a fingerprinted ReleaseStore into the fixed replies of the update service.
 * BuildServiceContent writes a JSON answer for each listed version plus a fallback, and maps each
 * file's unescaped URL path to its disk path, size and stamp. ParseBaseUrl checks the base URL and
 * splits it into the origin and path those URLs are built from. FileUrlPath gives the escaped path
 * that the manifests point at, and AnswerFor picks the reply for a requested version.
 */
#include "ServiceContent.h"

#include "WireText.h"

#include <json/json.h>

const char* const kAnswerPath = "/Down/swupdate/t/pc/v/";

namespace
{
// The size is written as decimal text, and the hash is empty unless FingerprintStore ran first.
Json::Value FileEntry(const BaseUrl& base, const Release& release, const StoredFile& file)
{
    Json::Value entry(Json::objectValue);
    entry["name"] = file.name;
    entry["size"] = std::to_string(file.size);
    entry["url"] = base.origin + FileUrlPath(base, release, file);
    entry["hash"] = file.hash;
    entry["thisversion"] = release.version;
    entry["usepath"] = UsePath(file.folders);
    return entry;
}

// Files appear in release.files order, which ScanRelease sorted by relative path.
Json::Value VersionObject(const BaseUrl& base, const Release& release)
{
    Json::Value object(Json::objectValue);
    object["status"] = 1;
    object["name"] = release.name;
    object["version"] = release.version;
    Json::Value& data = object["data"] = Json::Value(Json::arrayValue);
    for (const StoredFile& file : release.files)
        data.append(FileEntry(base, release, file));
    return object;
}

// Compact, with every non-ASCII character as a \u escape: the updater
// reads the body through the system's narrow encoding, and only escaped
// characters survive that intact.
std::string Write(const Json::Value& document)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = false;
    return Json::writeString(builder, document);
}

// The same shape as FileUrlPath but unescaped. A folder "my dir" and a file "a b.txt" give the key
// ".../files/1.2/my dir/a b.txt", while the manifest URL has the spaces escaped.
std::string UnescapedPath(const BaseUrl& base, const Release& release, const StoredFile& file)
{
    return base.path + "/files/" + release.version + "/" + file.relative;
}
}

// Any version not in answers, the empty one included, gets the fallback.
const std::string& ServiceContent::AnswerFor(const std::string& version) const
{
    const auto found = answers.find(version);
    return found != answers.end() ? found->second : fallback;
}

bool ParseBaseUrl(const std::string& text, BaseUrl& url, std::string& error)
{
    std::string::size_type start;
    if (text.rfind("http://", 0) == 0)
        start = 7;
    else if (text.rfind("https://", 0) == 0)
        start = 8;
    else
    {
        error = "the base URL must start with http:// or https://";
        return false;
    }
    const std::string::size_type slash = text.find('/', start);
    url.origin = text.substr(0, slash);
    url.path = slash == std::string::npos ? std::string() : text.substr(slash);
    // The origin is only the scheme, so nothing came before the path.
    if (url.origin.size() == start)
    {
        error = "the base URL has no host";
        return false;
    }
    for (const char c : url.origin.substr(start))
    {
        if (c == '?' || c == '#' || c == '@' || c == ' ' || static_cast<unsigned char>(c) < 0x20)
        {
            error = "the base URL's host part may not hold \"" + std::string(1, c) + "\"";
            return false;
        }
    }
    for (const char c : url.path)
    {
        // A character passes only when escaping leaves it one character long, that is, when it
        // needs no escape.
        if (c != '/' && EscapeSegment(std::string(1, c)).size() != 1)
        {
            error = "the base URL's path may hold only letters, digits, \"-._~\" and \"/\"";
            return false;
        }
    }
    // Trailing slashes are dropped so that "/files/" joins without "//"; a path of "/" becomes
    // empty.
    while (!url.path.empty() && url.path.back() == '/')
        url.path.pop_back();
    error.clear();
    return true;
}

std::string FileUrlPath(const BaseUrl& base, const Release& release, const StoredFile& file)
{
    std::string path = base.path + "/files/" + release.version;
    for (const std::string& folder : file.folders)
        path += "/" + EscapeSegment(folder);
    return path + "/" + EscapeSegment(file.name);
}

ServiceContent BuildServiceContent(const ReleaseStore& store, const BaseUrl& base)
{
    ServiceContent content;
    // The store needs at least one release. The newest is the last one listed, whatever its
    // number.
    const Release& newest = store.Newest();
    // Built once and shared by the fallback and every older version's answer.
    const Json::Value lastVersion = VersionObject(base, newest);

    Json::Value fallback(Json::objectValue);
    fallback["CurrentVersion"]["status"] = 0;
    fallback["LastVersion"] = lastVersion;
    content.fallback = Write(fallback);

    for (const Release& release : store.releases)
    {
        // Identity is by address, so only the last listed release gets "0".
        if (&release == &newest)
        {
            content.answers[release.version] = "0";
        }
        else
        {
            Json::Value answer(Json::objectValue);
            answer["CurrentVersion"] = VersionObject(base, release);
            answer["LastVersion"] = lastVersion;
            content.answers[release.version] = Write(answer);
        }
        // Files of every release go in one map; the version in each key keeps the releases apart.
        for (const StoredFile& file : release.files)
            content.files[UnescapedPath(base, release, file)] =
                ServedFile{store.PathOf(release, file), file.size, file.stamp};
    }
    return content;
}
