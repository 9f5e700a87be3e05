#include "PublishFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

TEST(StoreCheck, SoundStoreHasNoProblemsAndListsItsFiles)
{
    TestStore dir;
    dir.FillTwoVersions();
    const ReleaseStore store = LoadedStore(dir.Root());
    ASSERT_EQ(store.releases.size(), 2u);
    EXPECT_EQ(store.Newest().version, "2.0");
    const std::vector<ExpectedFile>& expected = NewFiles();
    ASSERT_EQ(store.Newest().files.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        const StoredFile& file = store.Newest().files[i];
        EXPECT_EQ(file.name, expected[i].name);
        EXPECT_EQ(file.size, expected[i].content.size());
        EXPECT_EQ(file.hash, Fingerprint::OfBytes(expected[i].content));
    }
}

namespace
{
struct ProblemCase
{
    const char* what;
    std::function<void(const TestStore&)> spoil;
    std::vector<std::string> problems;
};

void Symlink(const TestStore& dir, const std::string& target, const std::string& link)
{
    ASSERT_EQ(::symlink(target.c_str(), dir.PathOf(link).c_str()), 0);
}
}

TEST(StoreCheck, FindsEachKindOfProblem)
{
    const std::vector<ProblemCase> cases = {
        {"no release list",
         [](const TestStore& d) { fs::remove(d.PathOf("releases.json")); },
         {"releases.json: missing or unreadable"}},
        {"release list not JSON",
         [](const TestStore& d) { d.WriteRaw("releases.json", "{\"releases\": ["); },
         {"releases.json: not valid JSON at line 1, column 15: Syntax error: value, object or array expected."}},
        {"no release listed",
         [](const TestStore& d) { d.List({}); },
         {"releases.json: needs a non-empty \"releases\" array"}},
        {"entry without a name",
         [](const TestStore& d) { d.WriteRaw("releases.json", R"({"releases":[{"version":"1.0"}]})"); },
         {"releases.json entry 1: needs the texts \"version\" and \"name\""}},
        {"missing folder", [](const TestStore& d) { fs::remove_all(d.PathOf("1.0")); }, {"1.0: missing folder"}},
        {"blank in version",
         [](const TestStore& d) {
             d.List({{"1.0", "a"}, {"2.0 beta", "b"}, {"2.0", "c"}});
         },
         {"releases.json entry 2: bad version text \"2.0 beta\" (letters, digits, \".\", \"_\" and \"-\" only)"}},
        {"parent folder as version",
         [](const TestStore& d) {
             d.List({{"..", "a"}, {"2.0", "b"}});
         },
         {"releases.json entry 1: bad version text \"..\" (letters, digits, \".\", \"_\" and \"-\" only)"}},
        {"line break in version",
         [](const TestStore& d) {
             d.List({{"1.0", "a"}, {"2\n0", "b"}});
         },
         {"releases.json entry 2: bad version text \"2\\x0A0\" (letters, digits, \".\", \"_\" and \"-\" only)"}},
        {"version listed twice",
         [](const TestStore& d) {
             d.List({{"1.0", "a"}, {"2.0", "b"}, {"1.0", "c"}});
         },
         {"releases.json entry 3: version 1.0 is listed twice"}},
        {"backslash in a file name",
         [](const TestStore& d) { d.WriteRaw("2.0/sub\\evil.dll", "x"); },
         {"2.0/sub\\evil.dll: name contains a path separator"}},
        {"backslash in a folder name",
         [](const TestStore& d) { d.WriteRaw("2.0/a\\b/f.txt", "x"); },
         {"2.0/a\\b: name contains a path separator"}},
        {"file name not UTF-8",
         [](const TestStore& d) { d.WriteRaw("2.0/data/\xC9t\xE9.txt", "x"); },
         {"2.0/data/\\xC9t\\xE9.txt: name is not UTF-8"}},
        {"folder name not UTF-8",
         [](const TestStore& d) { d.WriteRaw("1.0/\xFF/f.txt", "x"); },
         {"1.0/\\xFF: name is not UTF-8"}},
        {"link to a file",
         [](const TestStore& d) { Symlink(d, d.PathOf("1.0/Ravelto.exe"), "2.0/link.exe"); },
         {"2.0/link.exe: symbolic link"}},
        {"link to a folder",
         [](const TestStore& d) { Symlink(d, "/etc", "2.0/data/etc"); },
         {"2.0/data/etc: symbolic link"}},
        {"pipe",
         [](const TestStore& d) { ASSERT_EQ(::mkfifo(d.PathOf("1.0/pipe").c_str(), 0600), 0); },
         {"1.0/pipe: not a regular file"}},
        {"one name in two folders",
         [](const TestStore& d) {
             d.WriteRaw("2.0/same.txt", "top");
             d.WriteRaw("2.0/z/same.txt", "deeper");
         },
         {"2.0/same.txt: same name as 2.0/data/same.txt", "2.0/z/same.txt: same name as 2.0/data/same.txt"}},
    };
    for (const ProblemCase& problemCase : cases)
    {
        SCOPED_TRACE(problemCase.what);
        TestStore dir;
        dir.FillTwoVersions();
        problemCase.spoil(dir);
        ReleaseStore store = ScanStore(dir.Root());
        FingerprintStore(store);
        EXPECT_EQ(store.problems, problemCase.problems);
    }
}
