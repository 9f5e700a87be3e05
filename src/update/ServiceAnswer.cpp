// Reading the update service's answer into the context.
#include "UpdateContext.h"

#include <json/json.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>

namespace
{
// The fields after "name", in the order they are read, with the map each
// goes to and whether the installed version's list keeps it.
struct EntryField
{
    const char* key;
    FileTextMap FileList::*map;
    bool compared;
};
const EntryField kEntryFields[] = {{"size", &FileList::size, false},
                                   {"url", &FileList::url, false},
                                   {"hash", &FileList::hash, true},
                                   {"thisversion", &FileList::thisversion, false},
                                   {"usepath", &FileList::usepath, true}};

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

bool KeyIs(const char* key, const char* end, const char* field)
{
    const size_t length = static_cast<size_t>(end - key);
    return std::strlen(field) == length && std::memcmp(key, field, length) == 0;
}

// "name" or one of the fields after it.
bool IsFileField(const char* key, const char* end)
{
    return KeyIs(key, end, "name") || std::any_of(std::begin(kEntryFields), std::end(kEntryFields),
                                                  [&](const EntryField& field) { return KeyIs(key, end, field.key); });
}

// One walk over the members: only a member that is not text needs its name
// looked at, and a sound answer has none.
bool IsFileEntry(const Json::Value& entry)
{
    if (!entry.isObject())
        return false;
    for (Json::Value::const_iterator member = entry.begin(); member != entry.end(); ++member)
    {
        const char* end = nullptr;
        if (!IsTextField(*member))
        {
            const char* key = member.memberName(&end);
            if (IsFileField(key, end))
                return false;
        }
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
    return std::all_of(data.begin(), data.end(), IsFileEntry);
}

// The answer is checked whole before anything is read from it, so that an
// answer of the wrong shape changes nothing and posts nothing.
bool HasExpectedShape(const Json::Value& root)
{
    return root.isObject() && IsVersionObject(root["CurrentVersion"], false) &&
           IsVersionObject(root["LastVersion"], true);
}

bool IsAscii(const char* begin, const char* end)
{
    return std::all_of(begin, end, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A field's text: a string decoded from UTF-8 (empty when it is not valid
// UTF-8), "true" or "false", or empty. Written into the text in place: a
// large answer has hundreds of thousands of them.
void ReadText(const Json::Value& value, wxString& text)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    if (value.isBool())
    {
        begin = value.asBool() ? "true" : "false";
        end = begin + std::strlen(begin);
    }
    else if (!value.isString() || !value.getString(&begin, &end))
    {
        text.clear();
        return;
    }
    if (IsAscii(begin, end))
    {
        // Widened as they are: ASCII needs no decoding.
        thread_local std::wstring wide;
        wide.assign(begin, end);
        text.assign(wide.data(), wide.size());
        return;
    }
    wxString decoded = wxString::FromUTF8(begin, static_cast<size_t>(end - begin));
    text.swap(decoded);
}

wxString Text(const Json::Value& value)
{
    wxString text;
    ReadText(value, text);
    return text;
}

// The body as UTF-8 for the JSON reader. An answer is mostly ASCII (non-ASCII
// names usually come as \u escapes), and ASCII is narrowed as it is, into a
// buffer nothing fills first. Checked a run at a time: a loop without an
// exit inside is one the compiler can widen.
wxCharBuffer Utf8Bytes(const wxString& body)
{
    const size_t run = 256;
    // Plain pointers and a plain length: a store through char* could
    // otherwise change the string, and every character would reload it.
    const wchar_t* const in = body.wc_str();
    const size_t length = body.length();
    wxCharBuffer bytes(length);
    char* const out = bytes.data();
    for (size_t begin = 0; begin < length; begin += run)
    {
        const size_t end = std::min(length, begin + run);
        std::uint32_t seen = 0;
        for (size_t i = begin; i < end; ++i)
        {
            seen |= static_cast<std::uint32_t>(in[i]);
            out[i] = static_cast<char>(in[i]);
        }
        if (seen >= 0x80)
            return body.utf8_str();
    }
    return bytes;
}

// The values of an entry's name and fields (in the order of kEntryFields),
// found in one walk over its members; a field the entry lacks reads null.
struct EntryValues
{
    const Json::Value* name;
    const Json::Value* fields[std::size(kEntryFields)];
};

EntryValues FindValues(const Json::Value& entry)
{
    static const Json::Value none;
    EntryValues values;
    values.name = &none;
    std::fill(std::begin(values.fields), std::end(values.fields), &none);
    for (Json::Value::const_iterator member = entry.begin(); member != entry.end(); ++member)
    {
        const char* end = nullptr;
        const char* key = member.memberName(&end);
        if (KeyIs(key, end, "name"))
        {
            values.name = &*member;
            continue;
        }
        for (size_t field = 0; field < std::size(kEntryFields); ++field)
        {
            if (KeyIs(key, end, kEntryFields[field].key))
                values.fields[field] = &*member;
        }
    }
    return values;
}

// Whether the body is JSON of the expected shape, then in root. The UTF-8
// goes to the reader as it came: raw non-ASCII text and \u escapes both
// arrive intact, whatever the locale. The bytes are let go before the lists
// are read, which then reuse their memory.
bool ParseAnswer(const wxString& body, Json::Value& root)
{
    const wxCharBuffer bytes = Utf8Bytes(body);
    try
    {
        Json::Reader reader;
        return reader.parse(bytes.data(), bytes.data() + bytes.length(), root, false) && HasExpectedShape(root);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

int Status(const Json::Value& version)
{
    return version.isNull() ? 0 : version["status"].asInt();
}
} // namespace

AnswerOutcome UpdateContext::ReadAnswer(const wxString& body)
{
    Json::Value root;
    if (!ParseAnswer(body, root))
        return AnswerNotJson;

    Json::Value& installed = root["CurrentVersion"];
    Json::Value& latest = root["LastVersion"];
    const bool latestListed = Status(latest) != 0;
    // A listed installed version without a newest one would remove every
    // installed file and record an empty version: nothing is done instead.
    const bool installedListed = latestListed && Status(installed) != 0;

    if (latestListed)
    {
        m_latestName = Text(latest["name"]);
        m_latestVersion = Text(latest["version"]);
        ReadFileList(m_latest, latest["data"], ListFields::All);
    }
    if (installedListed)
        ReadFileList(m_installed, installed["data"], ListFields::Compared);
    PostNotification(NotifyChecking, wxString::FromUTF8("正在获取远端数据.."));

    if (installedListed)
        return AnswerInstalledKnown;
    return latestListed ? AnswerLatestOnly : AnswerNone;
}

void UpdateContext::ReadFileList(FileList& list, Json::Value& data, ListFields fields)
{
    list.Clear();
    list.Reserve(data.size());

    const wxString before = wxString::FromUTF8("正在获取解析远端数据..");
    const wxString after = wxString::FromUTF8("文件");
    wxString message;
    for (Json::Value& member : data)
    {
        const EntryValues values = FindValues(member);
        list.names.emplace_back();
        wxString& name = list.names.back();
        ReadText(*values.name, name);
        message.assign(before).append(name).append(after);
        PostNotification(NotifyChecking, message);
        // The first entry's values stay for a repeated name.
        bool added = false;
        const size_t slot = list.AddName(name, added);
        for (size_t field = 0; added && field < std::size(kEntryFields); ++field)
        {
            if (fields == ListFields::All || kEntryFields[field].compared)
                ReadText(*values.fields[field], (list.*kEntryFields[field].map).AtSlot(slot));
        }
        // Released as soon as it is read: the texts and notifications that
        // follow reuse its memory instead of growing the heap by a second
        // copy of the whole list.
        Json::Value().swap(member);
    }
}
