/*
 * Runs UpdateService in-process over the fixed two-version store and checks its HTTP answers. It
 * covers the reply for each reported version, file URLs and their bytes, refusals of everything
 * outside the manifests, byte ranges, a base URL prefix, base URL parsing, and the 503 for files
 * changed after start. Each TEST_F gets a fresh store from the fixture's constructor. ExpectFiles
 * and ExpectNewest compare manifest entries with the bytes the test wrote, not with what the
 * service computes.
 */
#include "PublishFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace
{
class ServeTest : public testing::Test
{
protected:
    ServeTest() { m_dir.FillTwoVersions(); }

    TestStore m_dir;
};

// Compares one version object's file list with what the test wrote.
void ExpectFiles(const Json::Value& data, const std::vector<ExpectedFile>& expected, const std::string& version,
                 const std::string& origin)
{
    // An ASSERT in a void helper returns only from the helper; the calling test still goes on.
    ASSERT_TRUE(data.isArray());
    ASSERT_EQ(data.size(), expected.size());
    for (Json::ArrayIndex i = 0; i < data.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        const Json::Value& entry = data[i];
        // Exactly six members, so no extra field slips into an entry.
        EXPECT_EQ(entry.getMemberNames().size(), 6u);
        EXPECT_EQ(entry["name"].asString(), expected[i].name);
        EXPECT_EQ(entry["usepath"].asString(), expected[i].usepath);
        // The size is sent as a string, so it is compared as one.
        EXPECT_EQ(entry["size"].asString(), std::to_string(expected[i].content.size()));
        EXPECT_EQ(entry["hash"].asString(), Fingerprint::OfBytes(expected[i].content));
        EXPECT_EQ(entry["thisversion"].asString(), version);
        // Only the URL's prefix is checked here; the exact escaping is checked in a separate test.
        EXPECT_EQ(entry["url"].asString().rfind(origin + "/files/" + version + "/", 0), 0u) << entry["url"];
    }
}

void ExpectNewest(const Json::Value& lastVersion, const std::string& origin)
{
    EXPECT_EQ(lastVersion["status"].asInt(), 1);
    EXPECT_EQ(lastVersion["name"].asString(), "Ravelto 2.0 \xE9\x93\x83");
    EXPECT_EQ(lastVersion["version"].asString(), "2.0");
    ExpectFiles(lastVersion["data"], NewFiles(), "2.0", origin);
}

bool AllAscii(const std::string& text)
{
    for (const unsigned char c : text)
    {
        if (c >= 0x80)
            return false;
    }
    return true;
}
}

TEST_F(ServeTest, AnswersTheNewestOlderAndUnknownVersions)
{
    RunningService service(LoadedStore(m_dir.Root()));
    // The newest version answers with just "0".
    EXPECT_EQ(service.Answer("2.0"), "0");

    const std::string older = service.Answer("1.0");
    // Non-ASCII only as \u escapes, which reach the updater intact.
    EXPECT_TRUE(AllAscii(older));
    const Json::Value answer = ParseJson(older);
    EXPECT_EQ(answer["CurrentVersion"]["status"].asInt(), 1);
    ExpectFiles(answer["CurrentVersion"]["data"], OldFiles(), "1.0", service.Origin());
    ExpectNewest(answer["LastVersion"], service.Origin());

    // The cases are an empty version, an unlisted older one, the unlisted draft folder, a slash
    // and an escaped blank. Each gets status 0 for CurrentVersion along with the full newest
    // release.
    for (const std::string unknown : {"", "0.9", "3.0-draft", "2.0/x", "1.0%20"})
    {
        SCOPED_TRACE("version \"" + unknown + "\"");
        const Json::Value fallback = ParseJson(service.Answer(unknown));
        EXPECT_EQ(fallback["CurrentVersion"]["status"].asInt(), 0);
        ExpectNewest(fallback["LastVersion"], service.Origin());
    }
}

TEST_F(ServeTest, FilesComeUnderTheirUrlWithTheAdvertisedSizeAndHash)
{
    RunningService service(LoadedStore(m_dir.Root()));
    const Json::Value answer = ParseJson(service.Answer("1.0"));
    const std::string origin = service.Origin();
    // Blank, non-ASCII, "%" and "+" escaped segment by segment.
    EXPECT_EQ(answer["LastVersion"]["data"][3]["url"].asString(),
              origin + "/files/2.0/data/%E9%93%83%E5%A3%B0/%E6%96%87%E4%BB%B6%201.mp3");
    // "%" becomes %25 and "+" becomes %2B, so a server cannot read "+" as a blank.
    EXPECT_EQ(answer["LastVersion"]["data"][0]["url"].asString(), origin + "/files/2.0/50%25%2Bx.dat");

    for (const char* version : {"CurrentVersion", "LastVersion"})
    {
        for (const Json::Value& entry : answer[version]["data"])
        {
            SCOPED_TRACE(entry["url"].asString());
            // Cutting off the origin leaves the path the loopback client must ask for.
            const httplib::Result result = service.Client().Get(entry["url"].asString().substr(origin.size()));
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 200);
            EXPECT_EQ(result->get_header_value("Content-Length"), entry["size"].asString());
            EXPECT_EQ(Fingerprint::OfBytes(result->body), entry["hash"].asString());
        }
    }
}

TEST_F(ServeTest, OnlyFilesOfTheManifestsAreServed)
{
    RunningService service(LoadedStore(m_dir.Root()));
    // The cases are the store's own releases.json, dot-dot segments both raw and escaped, an
    // escaped slash, bare folders, the unlisted draft, paths without the /files prefix, the answer
    // path with no version and an escaped NUL. Each must give a 404 with an empty body.
    for (const char* path :
         {"/releases.json", "/files/../releases.json", "/files/2.0/../../releases.json", "/files/%2e%2e/releases.json",
          "/files/2.0/%2E%2E/1.0/Ravelto.exe", "/files/2.0/data/../Ravelto.exe", "/files/2.0/data/%2Fsame.txt", "/",
          "/files/", "/files/2.0/", "/files/2.0/data", "/files/3.0-draft/not%20listed.txt", "/2.0/Ravelto.exe",
          "/Down/swupdate/t/pc/v", "/files/2.0/Ravelto.exe%00"})
    {
        SCOPED_TRACE(path);
        const httplib::Result result = service.Client().Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
        EXPECT_EQ(result->body, "");
    }
}

TEST_F(ServeTest, RangesReturnTheRightBytes)
{
    RunningService service(LoadedStore(m_dir.Root()));
    const ExpectedFile& song = NewFiles()[3];
    const std::string songPath = "/files/2.0/data/%E9%93%83%E5%A3%B0/%E6%96%87%E4%BB%B6%201.mp3";
    const std::string total = "/" + std::to_string(song.content.size());
    const struct
    {
        std::string path;
        const char* range;
        int status;
        std::string contentRange;
        std::string body;
    } cases[] = {
        {songPath, "bytes=0-9", 206, "bytes 0-9" + total, song.content.substr(0, 10)},
        {songPath, "bytes=12345-", 206, "bytes 12345-29999" + total, song.content.substr(12345)},
        {songPath, "bytes=-100", 206, "bytes 29900-29999" + total, song.content.substr(29900)},
        // An end past the content is held to its last byte.
        {songPath, "bytes=29990-99999", 206, "bytes 29990-29999" + total, song.content.substr(29990)},
        {songPath, "bytes=30000-", 416, "bytes */30000", ""},
        {"/files/2.0/empty.bin", "bytes=0-", 416, "bytes */0", ""},
        {std::string(kAnswerPath) + "2.0", "bytes=1-", 416, "bytes */1", ""},
        {std::string(kAnswerPath) + "2.0", "bytes=0-100", 206, "bytes 0-0/1", "0"},
    };
    for (const auto& rangeCase : cases)
    {
        SCOPED_TRACE(rangeCase.path + " " + rangeCase.range);
        const httplib::Result result = service.Client().Get(rangeCase.path, {{"Range", rangeCase.range}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, rangeCase.status);
        EXPECT_EQ(result->get_header_value("Content-Range"), rangeCase.contentRange);
        EXPECT_EQ(result->body, rangeCase.body);
    }
}

TEST_F(ServeTest, BaseUrlIsThePrefixOfEveryFileUrl)
{
    // The trailing slash of the base does not double up before "files".
    RunningService service(LoadedStore(m_dir.Root()), "https://cdn.example.com/ravelto/updates/");
    // 0.1 is not listed, so the fallback still carries LastVersion.
    const Json::Value answer = ParseJson(service.Answer("0.1"));
    const Json::Value& exe = answer["LastVersion"]["data"][1];
    EXPECT_EQ(exe["url"].asString(), "https://cdn.example.com/ravelto/updates/files/2.0/Ravelto.exe");
    // The service itself serves the same path, as behind a proxy.
    const httplib::Result result = service.Client().Get("/ravelto/updates/files/2.0/Ravelto.exe");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, NewFiles()[1].content);
}

TEST(BaseUrl, RefusesWhatTheUpdaterCannotFetchOrThePathCannotCarry)
{
    const struct
    {
        const char* text;
        bool accepted;
        const char* origin;
        const char* path;
    } cases[] = {
        {"http://updates.example.com", true, "http://updates.example.com", ""},
        {"https://127.0.0.1:8443/a/b//", true, "https://127.0.0.1:8443", "/a/b"},
        {"ftp://updates.example.com", false, "", ""},
        {"updates.example.com", false, "", ""},
        {"http://", false, "", ""},
        {"http://host/with blank", false, "", ""},
        {"http://host/p?q=1", false, "", ""},
        {"http://host/%41", false, "", ""},
    };
    for (const auto& urlCase : cases)
    {
        SCOPED_TRACE(urlCase.text);
        BaseUrl url;
        std::string error;
        EXPECT_EQ(ParseBaseUrl(urlCase.text, url, error), urlCase.accepted);
        // An error message is set exactly when the URL is refused.
        EXPECT_EQ(error.empty(), urlCase.accepted);
        if (urlCase.accepted)
        {
            EXPECT_EQ(url.origin, urlCase.origin);
            EXPECT_EQ(url.path, urlCase.path);
        }
    }
}

// Bytes that no longer match the manifests would fail every updater's hash
// check; the service refuses them and tells the publisher once.
TEST_F(ServeTest, FileChangedSinceStartGets503)
{
    std::ostringstream problems;
    RunningService service(LoadedStore(m_dir.Root()), std::string(), &problems);
    const std::string same = "/files/1.0/data/same.txt";
    const std::string exe = "/files/2.0/Ravelto.exe";
    // The first request must succeed, so the later 503 comes from the change alone.
    ASSERT_EQ(service.Client().Get(exe)->status, 200);

    // Same size, new content: only the modification time tells.
    m_dir.WriteRaw("2.0/Ravelto.exe", "main 2.0, a little LONGER");
    // Moving the time two seconds ahead makes the change visible even if the rewrite fell within
    // the clock's resolution.
    const auto later = std::filesystem::last_write_time(m_dir.PathOf("2.0/Ravelto.exe")) + std::chrono::seconds(2);
    std::filesystem::last_write_time(m_dir.PathOf("2.0/Ravelto.exe"), later);
    // Here the size changes too.
    m_dir.WriteRaw("1.0/data/same.txt", "unchanged, or so it seemed");
    // The second round must still get 503, while the problems log below names each file only once.
    for (int request = 0; request < 2; ++request)
    {
        for (const std::string& path : {exe, same})
        {
            const httplib::Result result = service.Client().Get(path);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 503) << path;
            EXPECT_EQ(result->body, "");
        }
    }
    // The unchanged copy under 2.0 is still served.
    EXPECT_EQ(service.Client().Get("/files/2.0/data/same.txt")->body, "unchanged");
    const std::string suffix = ": changed since serve started, so it no longer matches its manifest and gets 503; "
                               "restart serve (or export again) to publish it\n";
    // Each changed file is reported once, in the order of its first refused request.
    EXPECT_EQ(problems.str(), m_dir.PathOf("2.0/Ravelto.exe") + suffix + m_dir.PathOf("1.0/data/same.txt") + suffix);
}
