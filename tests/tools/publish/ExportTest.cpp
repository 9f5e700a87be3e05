/*
 * Tests the static export by writing a two-version store into an empty folder with ExportTree and
 * comparing that tree, byte for byte, with what a RunningService answers for the same store.
 * ExportTest builds the store in its constructor, and every fixture test goes through Export,
 * which parses a base URL and feeds BuildServiceContent's output for that base to ExportTree. The
 * helpers then inspect the tree on disk: FilesBelow lists its files, DiskUse adds up the blocks
 * taken once per inode, and ExpectTreeServes resolves each answer entry's URL to a file. Other
 * tests cover base paths, refusing a folder that holds anything, content shared between versions,
 * and files touched after their fingerprint was taken.
 */
#include "HttpRequest.h"
#include "PublishFixtures.h"
#include "StaticExport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace
{
// Relative paths of the files below root, held in a set so that two trees compare by shape alone,
// whatever their location or listing order.
std::set<std::string> FilesBelow(const std::string& root)
{
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        // Directories are left out, so only files take part in the comparison and a folder with
        // nothing in it leaves no trace.
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), root).string());
    }
    return files;
}

// What the files below root take on disk, each inode counted once, as du
// counts it.
std::uint64_t DiskUse(const std::string& root)
{
    // Keyed by device and inode, so hard links to one content add its blocks only once; this is
    // what lets the sharing test tell one copy from two.
    std::set<std::pair<dev_t, ino_t>> seen;
    std::uint64_t bytes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    {
        struct stat facts;
        // st_blocks counts 512-byte units, so the product is the space allocated, not st_size;
        // entries that fail stat or are not regular files add nothing.
        if (entry.is_regular_file() && ::stat(entry.path().c_str(), &facts) == 0 &&
            seen.emplace(facts.st_dev, facts.st_ino).second)
            bytes += static_cast<std::uint64_t>(facts.st_blocks) * 512;
    }
    return bytes;
}

// Reads every file of an answer the way a static web server does, from
// the URL path below the tree's root, and checks it against its entry.
void ExpectTreeServes(const std::string& tree, const std::string& answer, const std::string& origin)
{
    const Json::Value document = ParseJson(answer);
    // Both version lists carry file entries, and each one must be servable from the tree.
    for (const char* version : {"CurrentVersion", "LastVersion"})
    {
        for (const Json::Value& entry : document[version]["data"])
        {
            const std::string url = entry["url"].asString();
            // rfind at position 0 checks that the URL begins with origin; without it, the substr
            // below would cut away the wrong prefix.
            ASSERT_EQ(url.rfind(origin, 0), 0u) << url;
            const std::string bytes =
                ReadFileBytes(wxString::FromUTF8(tree + PercentDecoded(url.substr(origin.size()))));
            // The answer holds the size as text, so the byte count is turned into a string to
            // compare.
            EXPECT_EQ(std::to_string(bytes.size()), entry["size"].asString()) << url;
            EXPECT_EQ(Fingerprint::OfBytes(bytes), entry["hash"].asString()) << url;
        }
    }
}

// Holds a store filled with two versions as the source and a second, separate store whose folder
// receives the exports.
class ExportTest : public testing::Test
{
protected:
    // The comma operator fills m_dir before LoadedStore reads it; this relies on m_dir being
    // declared before m_store, so reordering the members would load an empty folder.
    ExportTest()
        : m_store((m_dir.FillTwoVersions(), LoadedStore(m_dir.Root())))
    {
    }

    // Empty text when the export went through.
    std::string Export(const std::string& baseUrl, const std::string& outdir)
    {
        BaseUrl base;
        std::string error;
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value; an unparsable URL is reported and the export still runs.
        EXPECT_TRUE(ParseBaseUrl(baseUrl, base, error)) << error;
        // The service content is built for the same base as the tree, so the exported answers hold
        // the same URLs as the service's.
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
    // The service's own origin is the base, so every URL in the exported answers matches what the
    // running service gives out.
    ASSERT_EQ(Export(service.Origin(), tree), "");

    const std::string answers = tree + kAnswerPath;
    for (const char* version : {"1.0", "2.0"})
        EXPECT_EQ(ReadFileBytes(wxString::FromUTF8(answers + version)), service.Answer(version)) << version;
    // One fallback file stands for the answer to any version not listed, whether empty or unknown,
    // such as 0.5.
    const std::string fallback = ReadFileBytes(wxString::FromUTF8(tree + "/" + kUnknownVersionFile));
    EXPECT_EQ(fallback, service.Answer(""));
    EXPECT_EQ(fallback, service.Answer("0.5"));

    // Every file under its URL path, byte for byte, and nothing else.
    std::set<std::string> expected = {std::string(kAnswerPath + 1) + "1.0", std::string(kAnswerPath + 1) + "2.0",
                                      kUnknownVersionFile, kNginxFile};
    // Entries of the 1.0 answer list both versions' files, so every file of the tree is checked
    // against what the service sends for the same URL.
    const Json::Value answer = ParseJson(service.Answer("1.0"));
    for (const char* version : {"CurrentVersion", "LastVersion"})
    {
        for (const Json::Value& entry : answer[version]["data"])
        {
            const std::string urlPath = entry["url"].asString().substr(service.Origin().size());
            const httplib::Result served = service.Client().Get(urlPath);
            ASSERT_TRUE(served);
            // The tree keeps a file at files/<thisversion>/ followed by usepath without its first
            // character and then the name.
            const std::string relative = "files/" + entry["thisversion"].asString() + "/" +
                                         entry["usepath"].asString().substr(1) + entry["name"].asString();
            std::string onDisk = relative;
            // Backslashes in usepath become slashes, so the path matches the layout on a POSIX
            // disk.
            std::replace(onDisk.begin(), onDisk.end(), '\\', '/');
            // Compared as a truth so that a failure does not print both file bodies.
            EXPECT_TRUE(ReadFileBytes(wxString::FromUTF8(tree + "/" + onDisk)) == served->body) << onDisk;
            // The set absorbs entries listed in both the current and the last version.
            expected.insert(onDisk);
        }
    }
    // Equality, not inclusion, so a file the export writes beyond the answers, the fallback and
    // the nginx file fails the test.
    EXPECT_EQ(FilesBelow(tree), expected);

    const std::string nginx = ReadFileBytes(wxString::FromUTF8(tree + "/" + kNginxFile));
    // The nginx configuration must point its root at the tree's absolute path.
    EXPECT_NE(nginx.find("root \"" + fs::absolute(tree).string() + "\";"), std::string::npos) << nginx;
    // Requests for any path without a file fall back to the answer for an unknown version.
    EXPECT_NE(nginx.find("try_files $uri /" + std::string(kUnknownVersionFile) + ";"), std::string::npos);
}

TEST_F(ExportTest, FilesFollowTheBasePath)
{
    const std::string tree = m_out.PathOf("tree");
    // The base path /rt/ is kept in the tree, and the port and https scheme set how nginx listens.
    ASSERT_EQ(Export("https://cdn.example.com:8443/rt/", tree), "");
    EXPECT_EQ(ReadFileBytes(wxString::FromUTF8(tree + "/rt/files/2.0/Ravelto.exe")), NewFiles()[1].content);
    const std::string nginx = ReadFileBytes(wxString::FromUTF8(tree + "/" + kNginxFile));
    EXPECT_NE(nginx.find("listen 8443 ssl;"), std::string::npos) << nginx;
    EXPECT_NE(nginx.find("location /rt/files/ {"), std::string::npos) << nginx;
}

TEST_F(ExportTest, RefusesAFolderThatHoldsAnything)
{
    // Stale answers of an earlier export would otherwise stay servable.
    m_out.WriteRaw("tree/Down/swupdate/t/pc/v/0.1", "{}");
    // The error names the folder and leaves its contents as they were.
    EXPECT_EQ(Export("http://h", m_out.PathOf("tree")),
              m_out.PathOf("tree") + ": not empty; export writes into a new or empty folder");
    // The stale file alone remains, so the refusal wrote nothing into the folder.
    EXPECT_EQ(FilesBelow(m_out.PathOf("tree")).size(), 1u);
}

// Versions that share most files: the tree holds each content once, its
// answers stay those of the service and every file reads back right.
TEST(ExportSharing, TwoVersionsSharingMostFilesTakeAboutOneCopy)
{
    TestStore dir;
    dir.List({{"1.0", "one"}, {"2.0", "two"}});
    const std::size_t fileSize = 256 * 1024;
    std::uint64_t versionBytes = 0;
    for (int i = 0; i < 8; ++i)
    {
        // Eight files of 256 KiB, each filled with its own letter, so that no two contents are
        // equal.
        std::string bytes(fileSize, static_cast<char>('a' + i));
        const std::string name = "sounds/tone " + std::to_string(i) + ".mp3";
        dir.WriteRaw("1.0/" + name, bytes);
        // Only file 0 differs in 2.0, by its first byte, so seven of the eight contents are shared
        // by both versions.
        if (i == 0)
            bytes[0] = 'X';
        dir.WriteRaw("2.0/" + name, bytes);
        // versionBytes ends at 8 × 256 KiB = 2 MiB, the size of one version.
        versionBytes += bytes.size();
    }
    const ReleaseStore store = LoadedStore(dir.Root());
    RunningService service(store);
    BaseUrl base;
    std::string error;
    ASSERT_TRUE(ParseBaseUrl(service.Origin(), base, error));

    for (const bool linkFromStore : {false, true})
    {
        SCOPED_TRACE(linkFromStore ? "linked from the store" : "within the tree");
        TestStore out;
        const std::string tree = out.PathOf("tree");
        std::vector<std::uint64_t> placed;
        ExportOptions options;
        options.linkFromStore = linkFromStore;
        // The progress callback receives a byte count; the last count reported is the total the
        // export placed.
        options.progress = [&placed](std::size_t, std::uint64_t bytes) { placed.push_back(bytes); };
        ASSERT_EQ(ExportTree(store, base, BuildServiceContent(store, base), tree, options), "");

        // Every byte is counted, linked ones too.
        ASSERT_FALSE(placed.empty());
        // Both versions count in full: 2 × 2 MiB = 4 MiB, even though the shared files are stored
        // once.
        EXPECT_EQ(placed.back(), 2 * versionBytes);
        const std::uint64_t used = DiskUse(tree + "/files");
        // One copy of each distinct content is 2 MiB plus the one changed file, 2 MiB + 256 KiB; a
        // second copy of any shared file would reach 2 MiB + 512 KiB.
        EXPECT_GE(used, versionBytes + fileSize);
        EXPECT_LT(used, versionBytes + 2 * fileSize);
        struct stat inTree, inStore;
        ASSERT_EQ(::stat((tree + "/files/2.0/sounds/tone 7.mp3").c_str(), &inTree), 0);
        ASSERT_EQ(::stat(dir.PathOf("1.0/sounds/tone 7.mp3").c_str(), &inStore), 0);
        // tone 7 is shared, so when linking from the store, the tree's 2.0 file is the store's 1.0
        // file itself; otherwise it lives only in the tree.
        EXPECT_EQ(inTree.st_ino == inStore.st_ino, linkFromStore);

        const std::string answers = tree + kAnswerPath;
        EXPECT_EQ(ReadFileBytes(wxString::FromUTF8(answers + "1.0")), service.Answer("1.0"));
        EXPECT_EQ(ReadFileBytes(wxString::FromUTF8(answers + "2.0")), service.Answer("2.0"));
        EXPECT_EQ(ReadFileBytes(wxString::FromUTF8(tree + "/" + kUnknownVersionFile)), service.Answer(""));
        ExpectTreeServes(tree, service.Answer("1.0"), service.Origin());
    }
}

TEST_F(ExportTest, RefusesAFileChangedSinceItsFingerprint)
{
    // Only the modification time moves, 2 s later; the bytes stay as they were, yet the export
    // refuses the file.
    const auto later = fs::last_write_time(m_dir.PathOf("2.0/Ravelto.exe")) + std::chrono::seconds(2);
    fs::last_write_time(m_dir.PathOf("2.0/Ravelto.exe"), later);
    EXPECT_EQ(Export("http://h", m_out.PathOf("tree")),
              "2.0/Ravelto.exe changed since its fingerprint was taken; export again");
}
