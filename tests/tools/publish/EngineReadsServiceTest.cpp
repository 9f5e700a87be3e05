// The updater's own engine against the service: its HTTP client fetches
// the answers and files, its ReadAnswer decodes them.
#include "PublishFixtures.h"
#include "update/HttpInputStream.h"
#include "update/UpdateContext.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

namespace
{
// The newest version's list keeps every field of its files (version is
// their "thisversion"); the installed version's keeps only what files are
// compared and removed by (version empty), its other fields being checked
// in the answer itself.
void ExpectList(const FileList& list, const std::vector<ExpectedFile>& expected, const wxString& version)
{
    // A failed ASSERT here only leaves this helper; the calling test goes on. Files are compared
    // in list order.
    ASSERT_EQ(list.names.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const wxString name = wxString::FromUTF8(expected[i].name);
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(list.names[i], name);
        // The listed hash must equal the fingerprint of the expected content.
        EXPECT_EQ(LookUp(list.hash, name), Fingerprint::OfBytes(expected[i].content));
        EXPECT_EQ(LookUp(list.usepath, name), wxString::FromUTF8(expected[i].usepath));
        // The installed version's list stops here; its sizes and versions are checked against the
        // raw answer instead.
        if (version.empty())
            continue;
        // The size is the byte count written as a decimal string.
        EXPECT_EQ(LookUp(list.size, name), std::to_string(expected[i].content.size()));
        EXPECT_EQ(LookUp(list.thisversion, name), version);
    }
}

// Reads a file through the engine's stream and fingerprints it.
std::string FingerprintOfDownload(const wxString& url)
{
    std::unique_ptr<HttpInputStream> stream(HttpInputStream::Open(url));
    if (!stream)
        return "no stream for " + url.utf8_string();
    Fingerprint fingerprint;
    char buffer[10240];
    // Stops at end of stream or on a read error; LastRead covers a last read shorter than the
    // buffer.
    while (!stream->Eof() && stream->GetLastError() != wxSTREAM_READ_ERROR)
    {
        stream->Read(buffer, sizeof buffer);
        fingerprint.Update(buffer, stream->LastRead());
    }
    // On a read error it returns text instead of a digest, so the comparison fails and the message
    // shows why.
    return stream->GetLastError() == wxSTREAM_READ_ERROR ? "read error" : fingerprint.HexDigest();
}

class EngineReadsService : public testing::Test
{
protected:
    EngineReadsService()
        : m_service((m_dir.FillTwoVersions(), LoadedStore(m_dir.Root())))
    {
    }

    wxString AnswerUrl(const std::string& version) const
    {
        return wxString::FromUTF8(m_service.Origin() + kAnswerPath + version);
    }

    TestStore m_dir;
    RunningService m_service;
    UpdateContext m_context;
};
}

TEST_F(EngineReadsService, NewestVersionIsUpToDate)
{
    // For the newest version the answer is the bare text "0".
    EXPECT_EQ(FetchUrlText(AnswerUrl("2.0")), "0");
}

TEST_F(EngineReadsService, OlderVersionYieldsBothListsAndItsFilesDownload)
{
    const wxString answer = FetchUrlText(AnswerUrl("1.0"));
    ASSERT_EQ(m_context.ReadAnswer(answer), AnswerInstalledKnown);
    // The expected name carries UTF-8 bytes, so the check covers non-ASCII text passing through
    // the answer.
    EXPECT_EQ(m_context.m_latestName, wxString::FromUTF8("Ravelto 2.0 \xE9\x93\x83"));
    EXPECT_EQ(m_context.m_latestVersion, "2.0");
    ExpectList(m_context.m_latest, NewFiles(), "2.0");
    ExpectList(m_context.m_installed, OldFiles(), "");
    for (const wxString& name : m_context.m_latest.names)
        EXPECT_EQ(FingerprintOfDownload(LookUp(m_context.m_latest.url, name)), LookUp(m_context.m_latest.hash, name));

    // The raw answer is parsed again because the installed list keeps no size, version or URL.
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(answer.utf8_string(), root));
    const Json::Value& installed = root["CurrentVersion"]["data"];
    ASSERT_EQ(installed.size(), OldFiles().size());
    for (Json::ArrayIndex i = 0; i < installed.size(); ++i)
    {
        const ExpectedFile& file = OldFiles()[i];
        SCOPED_TRACE(file.name);
        EXPECT_EQ(installed[i]["size"].asString(), std::to_string(file.content.size()));
        EXPECT_EQ(installed[i]["thisversion"].asString(), "1.0");
        EXPECT_EQ(FingerprintOfDownload(wxString::FromUTF8(installed[i]["url"].asString())),
                  Fingerprint::OfBytes(file.content));
    }
}

TEST_F(EngineReadsService, UnknownOrEmptyVersionInstallsEverything)
{
    // Both an empty version and an unknown one must give only the newest list, with nothing
    // counted as installed.
    for (const std::string version : {"", "0.9"})
    {
        SCOPED_TRACE("version \"" + version + "\"");
        UpdateContext context;
        ASSERT_EQ(context.ReadAnswer(FetchUrlText(AnswerUrl(version))), AnswerLatestOnly);
        EXPECT_EQ(context.m_latestVersion, "2.0");
        ExpectList(context.m_latest, NewFiles(), "2.0");
        EXPECT_TRUE(context.m_installed.names.empty());
    }
}
