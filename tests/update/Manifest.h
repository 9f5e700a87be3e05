#ifndef RAVELTO_TESTS_UPDATE_MANIFEST_H
#define RAVELTO_TESTS_UPDATE_MANIFEST_H

#include <string>
#include <utility>
#include <vector>

// One file entry of a service answer.
struct ManifestFile
{
    ManifestFile(std::string name_, std::string hash_, std::string usepath_ = "\\", std::string url_ = std::string(),
                 std::string size_ = std::string())
        : name(std::move(name_))
        , hash(std::move(hash_))
        , usepath(std::move(usepath_))
        , url(std::move(url_))
        , size(std::move(size_))
    {
    }

    std::string name;
    std::string hash;
    std::string usepath;
    std::string url;
    std::string size;
};

// A service answer: the newest version (status, name "N", version "2.0")
// and the installed version, each with its files.
std::string AnswerJson(int latestStatus, const std::vector<ManifestFile>& latest, int installedStatus,
                       const std::vector<ManifestFile>& installed);

#endif
