// Reading the update service's answer into the context.
#include "UpdateContext.h"

#include <json/json.h>

#include <exception>

namespace
{
const char* const kFileFields[] = {"name", "size", "url", "hash", "thisversion", "usepath"};

// A text field may be a string, a boolean, null or missing.
bool IsTextField(const Json::Value& value)
{
    return value.isNull() || value.isString() || value.isBool();
}

// A status may be a number within 32 bits, a boolean, null or missing.
bool IsStatus(const Json::Value& value)
{
    return value.isConvertibleTo(Json::intValue);
}

bool IsFileEntry(const Json::Value& entry)
{
    if (!entry.isObject())
        return false;
    for (const char* field : kFileFields)
    {
        if (!IsTextField(entry[field]))
            return false;
    }
    return true;
}

bool IsVersionObject(const Json::Value& version, bool isLatest)
{
    if (version.isNull())
        return true;
    if (!version.isObject() || !IsStatus(version["status"]))
        return false;
    if (version["status"].asInt() == 0)
        return true;
    if (isLatest && (!IsTextField(version["name"]) || !IsTextField(version["version"])))
        return false;
    const Json::Value& data = version["data"];
    if (data.isNull())
        return true;
    if (!data.isArray())
        return false;
    for (Json::ArrayIndex i = 0; i < data.size(); ++i)
    {
        if (!IsFileEntry(data[i]))
            return false;
    }
    return true;
}

// The answer is checked whole before anything is read from it, so that an
// answer of the wrong shape changes nothing and posts nothing.
bool HasExpectedShape(const Json::Value& root)
{
    return root.isObject() && IsVersionObject(root["CurrentVersion"], false)
        && IsVersionObject(root["LastVersion"], true);
}

wxString Text(const Json::Value& value)
{
    return wxString::FromUTF8(value.asString());
}

int Status(const Json::Value& version)
{
    return version.isNull() ? 0 : version["status"].asInt();
}
} // namespace

AnswerOutcome UpdateContext::ReadAnswer(const wxString& body)
{
    // The body's UTF-8 goes to the reader as it came: raw non-ASCII text and
    // \u escapes both arrive intact, whatever the locale.
    const std::string bytes = body.utf8_string();
    Json::Value root;
    try
    {
        Json::Reader reader;
        if (!reader.parse(bytes, root, false) || !HasExpectedShape(root))
            return AnswerNotJson;
    }
    catch (const std::exception&)
    {
        return AnswerNotJson;
    }

    const Json::Value& installed = root["CurrentVersion"];
    const Json::Value& latest = root["LastVersion"];
    const bool latestListed = Status(latest) != 0;
    // A listed installed version without a newest one would remove every
    // installed file and record an empty version: nothing is done instead.
    const bool installedListed = latestListed && Status(installed) != 0;

    if (latestListed)
    {
        m_latestName = Text(latest["name"]);
        m_latestVersion = Text(latest["version"]);
        ReadFileList(m_latest, latest["data"]);
    }
    if (installedListed)
        ReadFileList(m_installed, installed["data"]);
    PostNotification(NotifyChecking, wxString::FromUTF8("正在获取远端数据.."));

    if (installedListed)
        return AnswerInstalledKnown;
    return latestListed ? AnswerLatestOnly : AnswerNone;
}

void UpdateContext::ReadFileList(FileList& list, const Json::Value& data)
{
    list.Clear();
    const wxString before = wxString::FromUTF8("正在获取解析远端数据..");
    const wxString after = wxString::FromUTF8("文件");
    for (Json::ArrayIndex i = 0; i < data.size(); ++i)
    {
        const Json::Value& entry = data[i];
        const wxString name = Text(entry["name"]);
        list.names.push_back(name);
        PostNotification(NotifyChecking, before + name + after);
        // emplace keeps the first entry's values for a repeated name.
        list.size.emplace(name, Text(entry["size"]));
        list.url.emplace(name, Text(entry["url"]));
        list.hash.emplace(name, Text(entry["hash"]));
        list.thisversion.emplace(name, Text(entry["thisversion"]));
        list.usepath.emplace(name, Text(entry["usepath"]));
    }
}
