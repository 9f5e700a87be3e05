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

    const Release* Find(const std::string& version) const;
    const Release& Newest() const { return releases.back(); }
    std::string PathOf(const Release& release, const StoredFile& file) const;
    std::size_t FileCount() const;
};

// Reads releases.json and walks the version folders, recording every
// problem met on the way.
ReleaseStore ScanStore(const std::string& root);

// Fills in the fingerprint of every file; a file that cannot be read
// becomes a problem. progress(done, total) is called along the way.
void FingerprintStore(ReleaseStore& store,
                      const std::function<void(std::size_t, std::size_t)>& progress = {});

#endif
