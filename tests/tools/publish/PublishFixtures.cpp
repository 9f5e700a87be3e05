/*
 * Builds the fixtures the publish tests share. They include a temporary store filled through
 * releases.json and raw writes, a fixed two-version file set with the manifest entries it must
 * produce, a scanned and fingerprinted store, and an UpdateService listening on a loopback port in
 * its own thread. The files written to disk and the expected entries come from one static table,
 * so the two cannot drift apart.
 */
#include "PublishFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
std::string BinaryContent()
{
    // Long enough for several reads and with every byte value, zeros too.
    std::string bytes(30000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) % 256);
    return bytes;
}

struct VersionFiles
{
    std::string version;
    // Relative path below the version folder, and the entry.
    std::vector<std::pair<std::string, ExpectedFile>> files;
};

const std::vector<VersionFiles>& TwoVersions()
{
    // Entries stay in manifest order, and tests index into them: NewFiles()[1] is Ravelto.exe and
    // NewFiles()[3] is the 30000-byte binary file.
    static const std::vector<VersionFiles> versions = {
        {"1.0",
         {{"Ravelto.exe", {"Ravelto.exe", "\\", "main 1.0"}},
          {"data/old only.txt", {"old only.txt", "\\data\\", "removed in 2.0"}},
          {"data/same.txt", {"same.txt", "\\data\\", "unchanged"}}}},
        {"2.0",
         {{"50%+x.dat", {"50%+x.dat", "\\", "percent and plus"}},
          {"Ravelto.exe", {"Ravelto.exe", "\\", "main 2.0, a little longer"}},
          {"data/same.txt", {"same.txt", "\\data\\", "unchanged"}},
          {"data/\xE9\x93\x83\xE5\xA3\xB0/\xE6\x96\x87\xE4\xBB\xB6 1.mp3",
           {"\xE6\x96\x87\xE4\xBB\xB6 1.mp3", "\\data\\\xE9\x93\x83\xE5\xA3\xB0\\", BinaryContent()}},
          {"empty.bin", {"empty.bin", "\\", ""}}}},
    };
    return versions;
}

std::vector<ExpectedFile> EntriesOf(const VersionFiles& version)
{
    std::vector<ExpectedFile> entries;
    for (const auto& file : version.files)
        entries.push_back(file.second);
    return entries;
}
}

TestStore::~TestStore()
{
    std::error_code error;
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::filesystem::remove_all(std::filesystem::path(Root()), error);
}

void TestStore::List(const std::vector<std::pair<std::string, std::string>>& releases) const
{
    Json::Value document(Json::objectValue);
    // The empty array is stored first and then filled through the reference.
    Json::Value& list = document["releases"] = Json::Value(Json::arrayValue);
    for (const auto& release : releases)
    {
        Json::Value entry(Json::objectValue);
        entry["version"] = release.first;
        entry["name"] = release.second;
        list.append(entry);
    }
    WriteRaw("releases.json", Json::writeString(Json::StreamWriterBuilder(), document));
}

void TestStore::WriteRaw(const std::string& relative, const std::string& bytes) const
{
    const std::filesystem::path path(PathOf(relative));
    std::filesystem::create_directories(path.parent_path());
    // trunc lets a test overwrite an existing file, as the 503 test does.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, which turns into an exception that names
    // the path.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void TestStore::FillTwoVersions() const
{
    List({{"1.0", "Ravelto 1.0"}, {"2.0", "Ravelto 2.0 \xE9\x93\x83"}});
    for (const VersionFiles& version : TwoVersions())
    {
        for (const auto& file : version.files)
            WriteRaw(version.version + "/" + file.first, file.second.content);
    }
    // A folder that releases.json does not list, which must be neither served nor reported.
    WriteRaw("3.0-draft/not listed.txt", "not published yet");
}

const std::vector<ExpectedFile>& OldFiles()
{
    // The static is built on the first call and shared after that.
    static const std::vector<ExpectedFile> files = EntriesOf(TwoVersions()[0]);
    return files;
}

const std::vector<ExpectedFile>& NewFiles()
{
    static const std::vector<ExpectedFile> files = EntriesOf(TwoVersions()[1]);
    return files;
}

ReleaseStore LoadedStore(const std::string& root)
{
    ReleaseStore store = ScanStore(root);
    FingerprintStore(store);
    // EXPECT rather than ASSERT, so the store is still returned and the test goes on.
    EXPECT_EQ(store.problems, std::vector<std::string>());
    return store;
}

RunningService::RunningService(const ReleaseStore& store, const std::string& baseUrl, std::ostream* problems)
    : m_service(DefaultServiceThreads())
{
    if (problems)
        m_service.LogProblemsTo(*problems);
    // Port 0 asks for a free port; Port() is known only after Bind.
    if (!m_service.Bind("127.0.0.1", 0))
        throw std::runtime_error("no free loopback port");
    BaseUrl base;
    std::string error;
    // Origin() depends on the bound port, so the default base must be parsed after Bind.
    if (!ParseBaseUrl(baseUrl.empty() ? Origin() : baseUrl, base, error))
        throw std::runtime_error(error);
    m_service.Publish(BuildServiceContent(store, base));
    // Listening starts only after the content is published.
    m_thread = ListenOnThread(m_service);
}

RunningService::~RunningService()
{
    // Stop comes before join, which waits for the listening thread to end.
    m_service.Stop();
    m_thread.join();
}

httplib::Client RunningService::Client() const
{
    httplib::Client client("127.0.0.1", m_service.Port());
    // Paths such as "%2e%2e" or a raw quote reach the service exactly as the test wrote them.
    client.set_url_encode(false);
    return client;
}

std::string RunningService::Answer(const std::string& version) const
{
    const httplib::Result result = Client().Get(kAnswerPath + version);
    EXPECT_TRUE(result && result->status == 200) << "answer for \"" << version << "\"";
    // A failed request yields an empty body after the test is marked failed.
    return result ? result->body : std::string();
}

Json::Value ParseJson(const std::string& text)
{
    Json::Value value;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << errors;
    return value;
}
