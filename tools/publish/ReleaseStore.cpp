/*
 * Builds a ReleaseStore from a folder on disk and later fills in each file's size and fingerprint.
 * ScanStore checks the root, reads releases.json into Release entries, walks each version folder
 * to collect its regular files, and then adds ordering and file-loss warnings. Every fault becomes
 * a "where: what" line in problems or warnings, and the scan goes on after it. FingerprintStore is
 * run after ScanStore and reads each listed file once to set its hash, size and stamp. StampOfPath
 * and StampOfDescriptor give the size and nanosecond modification time that later show whether a
 * file changed after it was fingerprinted.
 */
#include "ReleaseStore.h"

#include "WireText.h"
#include "update/Cryptography.h"
#include "update/Fingerprint.h"

#include <json/json.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace
{
// The name is relative to the store root, and it is also the location given in the problems about
// the list.
const char* const kReleasesFile = "releases.json";

// Appends to the referenced store's releases, problems and warnings, so it must not outlive that
// store.
class StoreScanner
{
public:
    explicit StoreScanner(ReleaseStore& store)
        : m_store(store)
    {
    }

    bool FindRoot();
    void ReadReleaseList();
    void ScanRelease(Release& release);
    void WarnOfBackwardOrder();
    void WarnOfFilesEveryInstallationLoses();

private:
    // Only the location goes through Printable; the message text is added as given.
    void Problem(const std::string& where, const std::string& what)
    {
        m_store.problems.push_back(Printable(where) + ": " + what);
    }
    void Warning(const std::string& where, const std::string& what)
    {
        m_store.warnings.push_back(Printable(where) + ": " + what);
    }
    // WalkFolder and TakeEntry call each other; folders holds the folder names from the version
    // folder down to the one being read.
    void WalkFolder(Release& release, const fs::path& folder, std::vector<std::string>& folders);
    void TakeEntry(Release& release, const fs::directory_entry& entry, std::vector<std::string>& folders);

    ReleaseStore& m_store;
};

// {"a","b"} and "x" give "a/b/x"; an empty name gives "a/b/", which names the folder itself.
std::string Join(const std::vector<std::string>& folders, const std::string& name)
{
    std::string joined;
    for (const std::string& folder : folders)
        joined += folder + "/";
    return joined + name;
}

// jsoncpp's messages start with "* Line L, Column C" and go on with the
// reason on the next line; both fit on one line of ours.
std::string JsonErrorPlace(const std::string& errors)
{
    int line = 0, column = 0;
    // When the text does not start in the expected form, only the generic message is given.
    if (std::sscanf(errors.c_str(), "* Line %d, Column %d", &line, &column) != 2)
        return "not valid JSON";
    std::string reason;
    const std::string::size_type start = errors.find('\n');
    if (start != std::string::npos)
    {
        const std::string::size_type end = errors.find('\n', start + 1);
        reason = errors.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        reason.erase(0, reason.find_first_not_of(' '));
    }
    return "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
           (reason.empty() ? "" : ": " + reason);
}

// Dotted numbers compare number by number ("1.10" after "1.9"); a part
// with letters compares its leading number first, then the rest as text.
int CompareVersions(const std::string& a, const std::string& b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size())
    {
        // One side ran out of parts while the other has more, and the shorter is lower, so "1.2"
        // comes before "1.2.0".
        if (i >= a.size() || j >= b.size())
            return i >= a.size() ? -1 : 1;
        const std::size_t aEnd = std::min(a.find('.', i), a.size());
        const std::size_t bEnd = std::min(b.find('.', j), b.size());
        std::string aPart = a.substr(i, aEnd - i), bPart = b.substr(j, bEnd - j);
        const auto digits = [](const std::string& part) {
            std::string number = part.substr(0, part.find_first_not_of("0123456789"));
            // Leading zeros are dropped, so "007" and "7" are the same number, and "0" or a part
            // with no leading digits gives the empty number. Equal-length digit texts then compare
            // as text, and a longer one is higher: "10" beats "9".
            number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
            return number;
        };
        const std::string aNumber = digits(aPart), bNumber = digits(bPart);
        if (aNumber.size() != bNumber.size())
            return aNumber.size() < bNumber.size() ? -1 : 1;
        if (aNumber != bNumber)
            return aNumber < bNumber ? -1 : 1;
        // What follows the leading digits is compared as text, so "2beta" comes before "2rc".
        aPart.erase(0, std::min(aPart.find_first_not_of("0123456789"), aPart.size()));
        bPart.erase(0, std::min(bPart.find_first_not_of("0123456789"), bPart.size()));
        if (aPart != bPart)
            return aPart < bPart ? -1 : 1;
        // Stepping past the dot; after the last part the index goes one past the end, which the
        // checks above treat as used up.
        i = aEnd + 1;
        j = bEnd + 1;
    }
    return 0;
}

bool StoreScanner::FindRoot()
{
    std::error_code error;
    // fs::status follows links, so a root that is a link to a folder is accepted; the error_code
    // turns an unreadable or missing path into a status instead of an exception.
    const fs::file_status status = fs::status(m_store.root, error);
    if (fs::is_directory(status))
        return true;
    Problem(m_store.root, fs::exists(status) ? "not a folder" : "store folder is missing");
    return false;
}

void StoreScanner::ReadReleaseList()
{
    std::ifstream in(fs::path(m_store.root) / kReleasesFile, std::ios::binary);
    if (!in)
    {
        Problem(kReleasesFile, "missing or unreadable");
        return;
    }
    Json::CharReaderBuilder builder;
    Json::Value document;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &document, &errors))
    {
        Problem(kReleasesFile, JsonErrorPlace(errors));
        return;
    }
    // A document that is not an object is treated as having no array.
    const Json::Value& list = document.isObject() ? document["releases"] : Json::Value::nullSingleton();
    if (!list.isArray() || list.empty())
    {
        Problem(kReleasesFile, "needs a non-empty \"releases\" array");
        return;
    }
    // Only the first problem of an entry is reported, and a rejected entry is left out of
    // releases, so positions in releases need not match entry numbers.
    std::set<std::string> seen;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
    {
        const Json::Value& entry = list[i];
        const std::string where = std::string(kReleasesFile) + " entry " + std::to_string(i + 1);
        if (!entry.isObject() || !entry["version"].isString() || !entry["name"].isString())
        {
            Problem(where, "needs the texts \"version\" and \"name\"");
            continue;
        }
        Release release;
        release.version = entry["version"].asString();
        release.name = entry["name"].asString();
        // The version becomes a folder name under the root in ScanRelease.
        if (!IsVersionText(release.version))
            Problem(where, "bad version text \"" + Printable(release.version) +
                               "\" (letters, digits, \".\", \"_\" and \"-\" only)");
        else if (!seen.insert(release.version).second)
            Problem(where, "version " + release.version + " is listed twice");
        else if (!IsUtf8(release.name))
            Problem(where, "name is not UTF-8");
        else
            m_store.releases.push_back(release);
    }
}

void StoreScanner::ScanRelease(Release& release)
{
    const fs::path folder = fs::path(m_store.root) / release.version;
    std::error_code error;
    // symlink_status does not follow links, so a version folder that is a link is reported as
    // missing.
    if (!fs::is_directory(fs::symlink_status(folder, error)))
    {
        Problem(release.version, "missing folder");
        return;
    }
    std::vector<std::string> folders;
    WalkFolder(release, folder, folders);
    if (release.files.empty())
    {
        // The updater deletes whatever the newer release lacks.
        Problem(release.version, "no files; an update to it would delete every installed file");
        return;
    }

    // The protocol keys files by name alone, so a second file of the same
    // name would be lost on the way.
    std::sort(release.files.begin(), release.files.end(),
              [](const StoredFile& a, const StoredFile& b) { return a.relative < b.relative; });
    std::map<std::string, const StoredFile*> byName;
    for (const StoredFile& file : release.files)
    {
        const auto known = byName.emplace(file.name, &file);
        if (!known.second)
            Problem(release.version + "/" + file.relative,
                    "same name as " + Printable(release.version + "/" + known.first->second->relative));
    }
}

void StoreScanner::WarnOfBackwardOrder()
{
    const std::vector<Release>& releases = m_store.releases;
    // Only neighbours are compared: listing 1.0, 2.0, 1.5 gives one warning, for 1.5 after 2.0.
    for (std::size_t i = 1; i < releases.size(); ++i)
    {
        if (CompareVersions(releases[i].version, releases[i - 1].version) < 0)
            Warning(kReleasesFile, "version " + releases[i].version + " is listed after " + releases[i - 1].version +
                                       " but numbers lower; the last one listed is offered as the newest");
    }
}

void StoreScanner::WarnOfFilesEveryInstallationLoses()
{
    const std::vector<Release>& releases = m_store.releases;
    if (releases.size() < 2)
        return;
    // The updater matches files by name, so only a name that is gone
    // altogether is deleted.
    std::map<std::string, std::size_t> olderHolding;
    std::map<std::string, std::string> lastPath;
    // Names are counted over every release except the last. This runs only without problems, so no
    // release holds a name twice, and each count is the number of older releases holding that
    // name.
    for (std::size_t i = 0; i + 1 < releases.size(); ++i)
    {
        for (const StoredFile& file : releases[i].files)
        {
            ++olderHolding[file.name];
            // The path reported is the one from the latest older release holding the name.
            lastPath[file.name] = file.relative;
        }
    }
    std::set<std::string> newest;
    for (const StoredFile& file : m_store.Newest().files)
        newest.insert(file.name);
    for (const auto& [name, holding] : olderHolding)
    {
        // With three releases, a name in the first two but not in the third has a count of 2,
        // which equals size - 1, so it is warned of.
        if (holding == releases.size() - 1 && newest.count(name) == 0)
            Warning(m_store.Newest().version,
                    "lacks " + lastPath[name] +
                        ", which every older release has; updaters delete it from every installation");
    }
}

void StoreScanner::WalkFolder(Release& release, const fs::path& folder, std::vector<std::string>& folders)
{
    std::error_code error;
    // An unreadable folder is one problem, and nothing below it is collected.
    fs::directory_iterator entries(folder, error);
    if (error)
    {
        Problem(release.version + "/" + Join(folders, ""), "folder cannot be read");
        return;
    }
    for (const fs::directory_entry& entry : entries)
        TakeEntry(release, entry, folders);
}

void StoreScanner::TakeEntry(Release& release, const fs::directory_entry& entry, std::vector<std::string>& folders)
{
    const std::string name = entry.path().filename().string();
    const std::string where = release.version + "/" + Join(folders, name);
    std::error_code error;
    // Links are never followed, whether they point at files or folders. A status that cannot be
    // read is neither a folder nor a regular file, so it ends as "not a regular file".
    const fs::file_status status = entry.symlink_status(error);
    if (fs::is_symlink(status))
    {
        Problem(where, "symbolic link");
        return;
    }
    // Names are checked before the type, so a badly named folder is not entered.
    const std::string nameProblem = NameProblem(name);
    if (!nameProblem.empty())
    {
        Problem(where, nameProblem);
        return;
    }
    if (fs::is_directory(status))
    {
        // Push and pop around the recursion keep folders equal to the path of the folder being
        // read.
        folders.push_back(name);
        WalkFolder(release, entry.path(), folders);
        folders.pop_back();
        return;
    }
    if (!fs::is_regular_file(status))
    {
        // A pipe or device would block or never end when served.
        Problem(where, "not a regular file");
        return;
    }
    // Size, hash and stamp stay at their defaults until FingerprintStore.
    StoredFile file;
    file.name = name;
    file.folders = folders;
    file.relative = Join(folders, name);
    release.files.push_back(file);
}
}

// A linear search that stops at the first match; versions are unique after ReadReleaseList. The
// pointer is into releases and holds only while that vector is unchanged.
const Release* ReleaseStore::Find(const std::string& version) const
{
    for (const Release& release : releases)
    {
        if (release.version == version)
            return &release;
    }
    return nullptr;
}

std::string ReleaseStore::PathOf(const Release& release, const StoredFile& file) const
{
    return (fs::path(root) / release.version / file.relative).string();
}

std::size_t ReleaseStore::FileCount() const
{
    std::size_t count = 0;
    for (const Release& release : releases)
        count += release.files.size();
    return count;
}

ReleaseStore ScanStore(const std::string& root)
{
    ReleaseStore store;
    store.root = root;
    StoreScanner scanner(store);
    // A missing root gives one problem and no releases. Newest() needs at least one release, so
    // callers check problems first.
    if (!scanner.FindRoot())
        return store;
    scanner.ReadReleaseList();
    // Listed releases are scanned even when other list entries had problems.
    for (Release& release : store.releases)
        scanner.ScanRelease(release);
    scanner.WarnOfBackwardOrder();
    // A release with problems would give warnings that only restate them.
    if (store.problems.empty())
        scanner.WarnOfFilesEveryInstallationLoses();
    return store;
}

bool StampOfDescriptor(int descriptor, FileStamp& stamp)
{
    struct stat facts;
    if (::fstat(descriptor, &facts) != 0)
        return false;
    stamp.size = static_cast<std::uint64_t>(facts.st_size);
    // 5 seconds and 250 nanoseconds give 5000000250.
    stamp.modifiedNs = static_cast<std::int64_t>(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec;
    return true;
}

bool StampOfPath(const std::string& path, FileStamp& stamp)
{
    // The file is opened only to call fstat on it; O_CLOEXEC keeps the descriptor out of any child
    // process started meanwhile.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool stamped = StampOfDescriptor(descriptor, stamp);
    ::close(descriptor);
    return stamped;
}

namespace
{
// Size and fingerprint from one read, so the two always describe the same
// content; the empty text when it went well, otherwise why not.
std::string ReadFileFacts(const std::string& path, StoredFile& file, const std::function<void(std::uint64_t)>& read)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return "cannot be read";
    FileStamp before;
    // The publisher links the library itself: it has no network module.
    Fingerprint fingerprint(RaveltoCryptography());
    std::uint64_t size = 0;
    char buffer[65536];
    // Reading starts only when the first stamp succeeded; -1 skips the loop and ends as "cannot be
    // read".
    ssize_t got = StampOfDescriptor(descriptor, before) ? 1 : -1;
    while (got > 0)
    {
        // read returns 0 at the end and -1 on error, and either ends the loop. Only 0 counts as a
        // full read below.
        got = ::read(descriptor, buffer, sizeof buffer);
        if (got > 0)
        {
            fingerprint.Update(buffer, static_cast<std::size_t>(got));
            size += static_cast<std::uint64_t>(got);
            // The callback gets the size of each chunk as it is read.
            read(static_cast<std::uint64_t>(got));
        }
    }
    FileStamp after;
    const bool stamped = got == 0 && StampOfDescriptor(descriptor, after);
    ::close(descriptor);
    if (!stamped)
        return "cannot be read";
    // A change in size or modification time during the read, or a byte count that differs from the
    // final size, rejects the file. The fields of file are then left as they were.
    if (after != before || after.size != size)
        return "changed while its fingerprint was taken";
    file.hash = fingerprint.HexDigest();
    file.size = size;
    // The later stamp is kept, so a file can be compared with the state in which it was
    // fingerprinted.
    file.stamp = after;
    return std::string();
}
}

std::uint64_t BytesToFingerprint(const ReleaseStore& store)
{
    std::uint64_t total = 0;
    for (const Release& release : store.releases)
    {
        for (const StoredFile& file : release.files)
        {
            std::error_code error;
            // The size is taken now and not at read time, and an unreadable file counts 0, so the
            // total can differ from the bytes FingerprintStore actually reads.
            const std::uintmax_t size = fs::file_size(store.PathOf(release, file), error);
            total += error ? 0 : size;
        }
    }
    return total;
}

void FingerprintStore(ReleaseStore& store, const FingerprintProgress& progress)
{
    std::size_t filesDone = 0;
    std::uint64_t bytesDone = 0;
    // Progress is reported after every chunk, with filesDone still counting only finished files.
    const auto read = [&](std::uint64_t bytes) {
        bytesDone += bytes;
        if (progress)
            progress(filesDone, bytesDone);
    };
    for (Release& release : store.releases)
    {
        for (StoredFile& file : release.files)
        {
            const std::string problem = ReadFileFacts(store.PathOf(release, file), file, read);
            if (!problem.empty())
                store.problems.push_back(Printable(release.version + "/" + file.relative) + ": " + problem);
            // A file that failed still counts as done, so filesDone reaches FileCount().
            ++filesDone;
            if (progress)
                progress(filesDone, bytesDone);
        }
    }
}
