#include "ReleaseStore.h"

#include "WireText.h"
#include "update/Fingerprint.h"

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace
{
const char* const kReleasesFile = "releases.json";

class StoreScanner
{
public:
    explicit StoreScanner(ReleaseStore& store) : m_store(store) {}

    void ReadReleaseList();
    void ScanRelease(Release& release);

private:
    void Problem(const std::string& where, const std::string& what)
    {
        m_store.problems.push_back(Printable(where) + ": " + what);
    }
    void WalkFolder(Release& release, const fs::path& folder, std::vector<std::string>& folders);
    void TakeEntry(Release& release, const fs::directory_entry& entry, std::vector<std::string>& folders);

    ReleaseStore& m_store;
};

std::string Join(const std::vector<std::string>& folders, const std::string& name)
{
    std::string joined;
    for (const std::string& folder : folders)
        joined += folder + "/";
    return joined + name;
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
        Problem(kReleasesFile, "not valid JSON");
        return;
    }
    const Json::Value& list = document.isObject() ? document["releases"] : Json::Value::nullSingleton();
    if (!list.isArray() || list.empty())
    {
        Problem(kReleasesFile, "needs a non-empty \"releases\" array");
        return;
    }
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
    if (!fs::is_directory(fs::symlink_status(folder, error)))
    {
        Problem(release.version, "missing folder");
        return;
    }
    std::vector<std::string> folders;
    WalkFolder(release, folder, folders);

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

void StoreScanner::WalkFolder(Release& release, const fs::path& folder, std::vector<std::string>& folders)
{
    std::error_code error;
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
    const fs::file_status status = entry.symlink_status(error);
    if (fs::is_symlink(status))
    {
        Problem(where, "symbolic link");
        return;
    }
    const std::string nameProblem = NameProblem(name);
    if (!nameProblem.empty())
    {
        Problem(where, nameProblem);
        return;
    }
    if (fs::is_directory(status))
    {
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
    StoredFile file;
    file.name = name;
    file.folders = folders;
    file.relative = Join(folders, name);
    release.files.push_back(file);
}
}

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
    scanner.ReadReleaseList();
    for (Release& release : store.releases)
        scanner.ScanRelease(release);
    return store;
}

namespace
{
// Size and fingerprint from one read, so the two always describe the same
// content.
bool ReadFileFacts(const std::string& path, StoredFile& file)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    Fingerprint fingerprint;
    std::uint64_t size = 0;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    {
        fingerprint.Update(buffer, static_cast<std::size_t>(in.gcount()));
        size += static_cast<std::uint64_t>(in.gcount());
    }
    if (in.bad())
        return false;
    file.hash = fingerprint.HexDigest();
    file.size = size;
    return true;
}
}

void FingerprintStore(ReleaseStore& store, const std::function<void(std::size_t, std::size_t)>& progress)
{
    const std::size_t total = store.FileCount();
    std::size_t done = 0;
    for (Release& release : store.releases)
    {
        for (StoredFile& file : release.files)
        {
            if (!ReadFileFacts(store.PathOf(release, file), file))
                store.problems.push_back(Printable(release.version + "/" + file.relative) + ": cannot be read");
            if (progress)
                progress(++done, total);
        }
    }
}
