/*
 * Tests how updater settings are read from updater.ini and the RAVELTO_UPDATE_HOST variable, how
 * request and signature URLs are built from the host, how configured public keys join the built-in
 * ones, and which out-of-range values fall back to defaults with a trace. The fixture hides the
 * variable during each test and afterwards restores its earlier value or its absence.
 */
#include "EngineFixture.h"
#include "TestSupport.h"

#include "TestSupport.h"

#include "update/Settings.h"

#include <wx/utils.h>

namespace
{
class SettingsTest : public EngineTest
{
protected:
    // m_previousHost is declared before m_hadHost, so it is already constructed when wxGetEnv
    // writes into it here.
    SettingsTest()
        : m_hadHost(wxGetEnv("RAVELTO_UPDATE_HOST", &m_previousHost))
    {
        wxUnsetEnv("RAVELTO_UPDATE_HOST");
    }
    ~SettingsTest() override
    {
        if (m_hadHost)
            wxSetEnv("RAVELTO_UPDATE_HOST", m_previousHost);
        else
            wxUnsetEnv("RAVELTO_UPDATE_HOST");
    }

    // Installs settings that differ from the current ones only in host, then builds a request URL.
    // The output starts as stale so a failed build shows what it leaves behind: an empty host
    // gives (none: ), meaning the URL was cleared.
    wxString UrlFor(const wxString& host, const wxString& version)
    {
        UpdaterSettings settings;
        settings.host = host;
        InstallUpdaterSettings(settings);
        wxString url = "stale";
        return BuildRequestUrl(version, url) ? url : "(none: " + url + ")";
    }

private:
    wxString m_previousHost;
    bool m_hadHost;
};
} // namespace

TEST_F(SettingsTest, RequestUrlForms)
{
    EXPECT_EQ(UrlFor("update.example:8080", "3.2.1"), "http://update.example:8080/Down/swupdate/t/pc/v/3.2.1");
    EXPECT_EQ(UrlFor("update.example", ""), "http://update.example/Down/swupdate/t/pc/v/");
    EXPECT_EQ(UrlFor("https://update.example/", "1"), "https://update.example/Down/swupdate/t/pc/v/1");
    EXPECT_EQ(UrlFor("http://update.example/base", "1"), "http://update.example/base/Down/swupdate/t/pc/v/1");
    EXPECT_EQ(UrlFor("", "1"), "(none: )");

    UrlFor("update.example:8080/", "3.2.1");
    wxString url;
    EXPECT_TRUE(BuildSignatureUrl("3.2.1", url));
    EXPECT_EQ(url, "http://update.example:8080/Down/swupdate/t/pc/s/3.2.1") << "beside that request's answer";
}

// The ini list is split on commas with spaces trimmed and empty items skipped; the repeated keyA=
// is added once, after every built-in key.
TEST_F(SettingsTest, PublicKeysFromTheIniAddToTheBuiltInOnes)
{
    const std::vector<std::string> builtIn = ReadUpdaterSettings().publicKeys;
    m_folder.Write("updater.ini", "[security]\npublic_keys = keyA= ,keyB=,, keyA=\n");
    std::vector<std::string> expected = builtIn;
    expected.push_back("keyA=");
    expected.push_back("keyB=");
    EXPECT_EQ(ReadUpdaterSettings().publicKeys, expected);
}

// Traces are captured over both reads, so exactly one message is expected only when the built-in
// list is empty, and the read with keyA= traces nothing.
TEST_F(SettingsTest, StartUpTracesThatAnswersAreNotVerifiedWithoutAKey)
{
    TraceCapture traces;
    const bool noKey = ReadUpdaterSettings().publicKeys.empty();
    m_folder.Write("updater.ini", "[security]\npublic_keys = keyA=\n");
    ReadUpdaterSettings();
    const std::vector<wxString> expected =
        noKey ? std::vector<wxString>{"update answers are not verified: no public key configured"}
              : std::vector<wxString>{};
    EXPECT_EQ(traces.Messages(), expected);
}

// chunk_ms 0 is accepted, an absent file_ms keeps its default, and a relative ca_file path is
// resolved against the installation folder; the variable then overrides the ini host.
TEST_F(SettingsTest, IniFileThenEnvironment)
{
    UpdaterSettings none = ReadUpdaterSettings();
    EXPECT_EQ(none.caFile, "");
    EXPECT_EQ(none.pacing.stepMs, 1000u);
    EXPECT_EQ(none.pacing.fileMs, 500u);
    EXPECT_EQ(none.pacing.chunkMs, 10u);
    EXPECT_EQ(none.pacing.pollMs, 1000u);

    m_folder.Write("certs/extra.pem", "-----BEGIN CERTIFICATE-----\n");
    m_folder.Write("updater.ini", "[service]\nhost = ini.example:81\nca_file = certs/extra.pem\n"
                                  "[pacing]\nstep_ms=5\nchunk_ms=0\npoll_ms=-4\n");
    UpdaterSettings fromIni = ReadUpdaterSettings();
    EXPECT_EQ(fromIni.host, "ini.example:81");
    EXPECT_EQ(fromIni.caFile, InInstallation("certs/extra.pem"));
    EXPECT_EQ(fromIni.pacing.stepMs, 5u);
    EXPECT_EQ(fromIni.pacing.fileMs, 500u);
    EXPECT_EQ(fromIni.pacing.chunkMs, 0u);
    EXPECT_EQ(fromIni.pacing.pollMs, 1000u) << "a negative pause is ignored";

    wxSetEnv("RAVELTO_UPDATE_HOST", "https://env.example");
    EXPECT_EQ(ReadUpdaterSettings().host, "https://env.example");

    // GetPacing reports the installed settings, here the step_ms of 5 from the ini.
    InstallUpdaterSettings(fromIni);
    EXPECT_EQ(GetPacing().stepMs, 5u);
}

TEST_F(SettingsTest, OutOfRangeValuesAreIgnoredForTheDefaults)
{
    struct PauseCase
    {
        const char* value;
        unsigned expected;
    };
    // Pauses from 0 to 60000 are kept, with surrounding spaces trimmed; negatives, values above
    // the range or past integer width, exponent forms and words fall back to 1000 with a trace. A
    // case expecting exactly 1000 must therefore be a fallback, or the trace check fails.
    const PauseCase pauses[] = {
        {"0", 0},     {"60000", 60000},       {" 25 ", 25},  {"60001", 1000}, {"99999999999", 1000},
        {"-1", 1000}, {"-99999999999", 1000}, {"1e3", 1000}, {"fast", 1000},
    };
    for (const PauseCase& c : pauses)
    {
        SCOPED_TRACE(c.value);
        m_folder.Write("updater.ini", std::string("[pacing]\nstep_ms = ") + c.value + "\n");
        TraceCapture traces;
        EXPECT_EQ(ReadUpdaterSettings().pacing.stepMs, c.expected);
        // Other start-up traces (an unverified service, say) may come too.
        const std::vector<wxString> messages = traces.Messages();
        const bool tracedIgnored = std::any_of(messages.begin(), messages.end(), [](const wxString& message) {
            return message.StartsWith(wxString::FromUTF8("忽略设置 pacing/step_ms"));
        });
        EXPECT_EQ(tracedIgnored, c.expected == 1000) << "an ignored value is traced";
    }

    const TempDir elsewhere;
    const wxString small = elsewhere.Write("small.pem", "-----BEGIN CERTIFICATE-----\n");
    const wxString large = elsewhere.Write("large.pem", std::string((1 << 20) + 1, 'c'));
    struct CaCase
    {
        wxString value;
        wxString expected;
    };
    // A readable small file given by absolute path is kept as given; a device, a folder, a file
    // one byte over 1 MiB and a missing file all leave caFile empty.
    const CaCase files[] = {
        {small, small}, {"/dev/zero", ""}, {elsewhere.Path(), ""}, {large, ""}, {elsewhere.Sub("missing.pem"), ""},
    };
    for (const CaCase& c : files)
    {
        SCOPED_TRACE(c.value);
        m_folder.Write("updater.ini", "[service]\nca_file = " + c.value.utf8_string() + "\n");
        EXPECT_EQ(ReadUpdaterSettings().caFile, c.expected);
    }
}
