#include "PublishFixtures.h"
#include "StaticExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace
{
std::set<std::string> FilesBelow(const std::string& root)
{
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

class ExportTest : public testing::Test
{
protected:
    ExportTest() : m_store((m_dir.FillTwoVersions(), LoadedStore(m_dir.Root()))) {}

    // Empty text when the export went through.
    std::string Export(const std::string& baseUrl, const std::string& outdir)
    {
        BaseUrl base;
        std::string error;
        EXPECT_TRUE(ParseBaseUrl(baseUrl, base, error)) << error;
        return ExportTree(m_store, base, BuildServiceContent(m_store, base), outdir);
    }

    TestStore m_dir;
    ReleaseStore m_store;
    TestStore m_out;
};
}

TEST_F(ExportTest, TreeAnswersByteForByteAsTheService)
{
    RunningService service(m_store);
    const std::string tree = m_out.PathOf("tree");
    ASSERT_EQ(Export(service.Origin(), tree), "");

    const std::string answers = tree + kAnswerPath;
    for (const char* version : {"1.0", "2.0"})
        EXPECT_EQ(FileBytes(answers + version), service.Answer(version)) << version;
    const std::string fallback = FileBytes(tree + "/" + kUnknownVersionFile);
    EXPECT_EQ(fallback, service.Answer(""));
    EXPECT_EQ(fallback, service.Answer("0.5"));

    // Every file under its URL path, byte for byte, and nothing else.
    std::set<std::string> expected = {std::string(kAnswerPath + 1) + "1.0", std::string(kAnswerPath + 1) + "2.0",
                                      kUnknownVersionFile, kNginxFile};
    const Json::Value answer = ParseJson(service.Answer("1.0"));
    for (const char* version : {"CurrentVersion", "LastVersion"})
    {
        for (const Json::Value& entry : answer[version]["data"])
        {
            const std::string urlPath = entry["url"].asString().substr(service.Origin().size());
            const httplib::Result served = service.Client().Get(urlPath);
            ASSERT_TRUE(served);
            const std::string relative = "files/" + entry["thisversion"].asString() + "/" +
                                         entry["usepath"].asString().substr(1) + entry["name"].asString();
            std::string onDisk = relative;
            std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
            EXPECT_TRUE(FileBytes(tree + "/" + onDisk) == served->body) << onDisk;
            expected.insert(onDisk);
        }
    }
    EXPECT_EQ(FilesBelow(tree), expected);

    const std::string nginx = FileBytes(tree + "/" + kNginxFile);
    EXPECT_NE(nginx.find("root \"" + fs::absolute(tree).string() + "\";"), std::string::npos) << nginx;
    EXPECT_NE(nginx.find("try_files $uri /" + std::string(kUnknownVersionFile) + ";"), std::string::npos);
}

TEST_F(ExportTest, FilesFollowTheBasePath)
{
    const std::string tree = m_out.PathOf("tree");
    ASSERT_EQ(Export("https://cdn.example.com:8443/rt/", tree), "");
    EXPECT_EQ(FileBytes(tree + "/rt/files/2.0/Ravelto.exe"), NewFiles()[1].content);
    const std::string nginx = FileBytes(tree + "/" + kNginxFile);
    EXPECT_NE(nginx.find("listen 8443 ssl;"), std::string::npos) << nginx;
    EXPECT_NE(nginx.find("location /rt/files/ {"), std::string::npos) << nginx;
}

TEST_F(ExportTest, RefusesAFolderThatHoldsAnything)
{
    // Stale answers of an earlier export would otherwise stay servable.
    m_out.WriteRaw("tree/Down/swupdate/t/pc/v/0.1", "{}");
    EXPECT_EQ(Export("http://h", m_out.PathOf("tree")), m_out.PathOf("tree") + ": not empty; export writes into a new or empty folder");
    EXPECT_EQ(FilesBelow(m_out.PathOf("tree")).size(), 1u);
}
