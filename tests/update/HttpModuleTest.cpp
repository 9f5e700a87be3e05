#include "ChildProcess.h"
#include "LocalServer.h"
#include "TempDir.h"

#include "update/HttpInputStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// What http_module_probe told about its one request.
struct ProbeReport
{
    std::string curlBefore;
    std::string cryptoBefore;
    std::string answer;
    std::string module;
    std::string curlAfter;
    std::string trace;
    std::string sha256;
    int status = -1;
};

// A probe's line, without its label; the whole line when the label differs,
// so a failure shows what came instead.
std::string Field(ChildProcess& probe, const std::string& label)
{
    const std::string line = probe.ReadLine();
    return line.compare(0, label.size(), label) == 0 ? line.substr(label.size()) : line;
}

// Given a fallback, the probe looks for the module there too, as the
// build's tests and benchmarks do; the updater has none.
ProbeReport RunProbe(const std::string& program, const std::string& url, const std::string& fallback = "")
{
    ChildProcess probe(fallback.empty() ? std::vector<std::string>{program, url}
                                        : std::vector<std::string>{program, "--fallback", fallback, url});
    ProbeReport report;
    report.curlBefore = Field(probe, "libcurl before: ");
    report.cryptoBefore = Field(probe, "libcrypto before: ");
    report.answer = Field(probe, "answer: ");
    report.module = Field(probe, "module: ");
    report.curlAfter = Field(probe, "libcurl after: ");
    report.trace = Field(probe, "trace: ");
    report.sha256 = Field(probe, "sha256: ");
    report.status = probe.Wait();
    return report;
}

// The probe copied into a folder of its own, which holds module content
// when it is not null, as an installation folder holds the updater.
std::string PlaceProbe(const TempDir& folder, const std::string* module)
{
    namespace fs = std::filesystem;
    const std::string program = folder.Sub("http_module_probe").utf8_string();
    fs::copy_file(RAVELTO_HTTP_PROBE, program);
    fs::permissions(program, fs::perms::owner_all);
    if (module != nullptr)
        folder.Write(RAVELTO_HTTP_MODULE_NAME, *module);
    return program;
}

// The request failed as a lost connection would, the module at path
// named in the one trace, libcurl never mapped and nothing fingerprinted.
void ExpectLoadFailed(const ProbeReport& report, const std::string& path)
{
    EXPECT_EQ(report.answer, "-1");
    EXPECT_EQ(report.sha256, "");
    EXPECT_EQ(report.module, "none");
    EXPECT_EQ(report.curlAfter, "none");
    EXPECT_EQ(report.trace.rfind("网络模块无法加载 " + path, 0), 0u) << report.trace;
    EXPECT_EQ(report.status, 0);
}

class HttpModuleTest : public testing::Test
{
protected:
    HttpModuleTest()
    {
        m_server.Server().Get(
            "/zero", [](const httplib::Request&, httplib::Response& res) { res.set_content("0", "text/plain"); });
    }

    LocalServer m_server;
    TempDir m_folder;
};

TEST_F(HttpModuleTest, TheNetworkLibrariesAreMappedOnlyFromTheFirstRequestOn)
{
    const ProbeReport report = RunProbe(RAVELTO_HTTP_PROBE, m_server.Url("/zero"), RAVELTO_HTTP_MODULE_BUILT);
    EXPECT_EQ(report.curlBefore, "none");
    EXPECT_EQ(report.cryptoBefore, "none");
    EXPECT_EQ(report.answer, "0");
    EXPECT_EQ(report.module, RAVELTO_HTTP_MODULE_BUILT);
    EXPECT_NE(report.curlAfter, "none");
    EXPECT_EQ(report.trace, "");
    // The module's cryptography, FIPS 180-2's vector.
    EXPECT_EQ(report.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(report.status, 0);
}

TEST_F(HttpModuleTest, TheProgramsFolderComesFirst)
{
    const std::string module = ReadFileBytes(wxString::FromUTF8(RAVELTO_HTTP_MODULE_BUILT));
    ASSERT_FALSE(module.empty());
    const ProbeReport report = RunProbe(PlaceProbe(m_folder, &module), m_server.Url("/zero"));
    EXPECT_EQ(report.answer, "0");
    EXPECT_EQ(report.module, m_folder.Sub(RAVELTO_HTTP_MODULE_NAME).utf8_string());
    EXPECT_EQ(report.status, 0);
}

TEST_F(HttpModuleTest, WithoutAFallbackOnlyTheProgramsFolderIsLookedIn)
{
    // As an installed updater: a module the build left elsewhere is never
    // loaded, and the failure names the program's own folder.
    const std::string program = PlaceProbe(m_folder, nullptr);
    const ProbeReport report = RunProbe(program, m_server.Url("/zero"));
    ExpectLoadFailed(report, m_folder.Sub(RAVELTO_HTTP_MODULE_NAME).utf8_string());
}

TEST_F(HttpModuleTest, AModuleThatCannotLoadFailsTheRequestLikeALostConnection)
{
    // A broken module beside the program is an error, not a cue to look
    // elsewhere.
    const std::string broken = "not a shared object";
    const ProbeReport report =
        RunProbe(PlaceProbe(m_folder, &broken), m_server.Url("/zero"), RAVELTO_HTTP_MODULE_BUILT);
    ExpectLoadFailed(report, m_folder.Sub(RAVELTO_HTTP_MODULE_NAME).utf8_string());
}

TEST(HttpUrlTest, AcceptsAbsoluteHttpAndHttpsUrlsOnly)
{
    struct Case
    {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/a/b?c=d#e", true},
        {"https://updates.example/", true},
        {"HTTPS://updates.example/x", true},
        {"http://[::1]:80/x", true},
        {"http://user:secret@127.0.0.1/x", true},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"127.0.0.1/x", false},
        {"http://", false},
        {"http://127.0.0.1:99999/x", false},
        {"http://exa mple.test/", false},
        {"not a url", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsHttpUrl(wxString::FromUTF8(c.url)), c.accepted) << c.url;
}
} // namespace
