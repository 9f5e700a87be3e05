#ifndef RAVELTO_PUBLISH_RELEASESTORE_H
#define RAVELTO_PUBLISH_RELEASESTORE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The folder a publisher fills: releases.json lists the versions, oldest
// first, and STORE/VERSION/ holds the files of each version laid out as they
// are installed.

// Size and modification time: what tells that a file changed after its
// fingerprint was taken, without reading it again.
struct FileStamp
{
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp& other) const { return size == other.size && modifiedNs == other.modifiedNs; }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// False when the file cannot be examined.
bool StampOfDescriptor(int descriptor, FileStamp& stamp);
bool StampOfPath(const std::string& path, FileStamp& stamp);

struct StoredFile
{
    std::string name;
    // Folders between the version folder and the file.
    std::vector<std::string> folders;
    // "sub/dir/name" below the version folder.
    std::string relative;
    // Both from one read by FingerprintStore; 0 and empty until then.
    std::uint64_t size = 0;
    std::string hash;
    // The file as it was when the fingerprint was taken.
    FileStamp stamp;
};

struct Release
{
    std::string version;
    std::string name;
    std::vector<StoredFile> files;
};

struct ReleaseStore
{
    std::string root;
    std::vector<Release> releases;
    // One line per problem; a store with problems is not published.
    std::vector<std::string> problems;
    // One line per release that installs but may surprise: files every
    // installation loses, versions listed out of order.
    std::vector<std::string> warnings;

    const Release* Find(const std::string& version) const;
    const Release& Newest() const { return releases.back(); }
    std::string PathOf(const Release& release, const StoredFile& file) const;
    std::size_t FileCount() const;
};

// Reads releases.json and walks the version folders, recording every
// problem and warning met on the way.
ReleaseStore ScanStore(const std::string& root);

// Files finished and bytes read so far, called along the way.
using FingerprintProgress = std::function<void(std::size_t, std::uint64_t)>;

// The number of bytes FingerprintStore will read, for a progress display.
std::uint64_t BytesToFingerprint(const ReleaseStore& store);

// Fills in the fingerprint of every file; a file that cannot be read, or
// that changes while it is read, becomes a problem.
void FingerprintStore(ReleaseStore& store, const FingerprintProgress& progress = {});

#endif
