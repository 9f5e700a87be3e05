#include "Manifest.h"

#include <json/json.h>

namespace
{
Json::Value Version(int status, const std::vector<ManifestFile>& files)
{
    Json::Value version(Json::objectValue);
    version["status"] = status;
    Json::Value data(Json::arrayValue);
    for (const ManifestFile& file : files)
    {
        Json::Value entry(Json::objectValue);
        entry["name"] = file.name;
        entry["size"] = file.size;
        entry["url"] = file.url;
        entry["hash"] = file.hash;
        entry["thisversion"] = "2.0";
        entry["usepath"] = file.usepath;
        data.append(entry);
    }
    version["data"] = data;
    return version;
}
} // namespace

std::string AnswerJson(int latestStatus, const std::vector<ManifestFile>& latest, int installedStatus,
                       const std::vector<ManifestFile>& installed)
{
    Json::Value root(Json::objectValue);
    root["LastVersion"] = Version(latestStatus, latest);
    root["LastVersion"]["name"] = "N";
    root["LastVersion"]["version"] = "2.0";
    root["CurrentVersion"] = Version(installedStatus, installed);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}
