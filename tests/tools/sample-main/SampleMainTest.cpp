// The sample main program as a real process on the X server: the version it
// shows and its orderly end on SIGTERM, which the updater relies on.
#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "ChildProcess.h"
#include "TempDir.h"
#include "TestSupport.h"

namespace
{
const std::chrono::seconds Patience(10);

struct VersionCase
{
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> versionFile;
    std::string shown;
};

void PrintTo(const VersionCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string EscapedForRegex(const std::string& text)
{
    std::string escaped;
    for (char c : text)
    {
        if (c == '.')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

bool WindowTitled(const std::string& title)
{
    const std::string command = "xdotool search --name '^" + EscapedForRegex(title) + "$' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class SampleMainTest : public testing::TestWithParam<VersionCase>
{
protected:
    // A copy under the name the updater looks for, in a folder of its own.
    std::string InstallSample()
    {
        const wxString path = m_folder.Sub("Ravelto.exe");
        if (!wxCopyFile(RAVELTO_SAMPLE_MAIN, path))
            return std::string();
        wxFileName(path).SetPermissions(wxS_IRUSR | wxS_IWUSR | wxS_IXUSR);
        return path.utf8_string();
    }

    TempDir m_folder;
};
}

TEST_P(SampleMainTest, ShowsItsVersionAndQuitsCleanlyOnSigterm)
{
    const VersionCase& c = GetParam();
    if (c.versionFile)
        m_folder.Write("version.txt", *c.versionFile);
    std::vector<std::string> argv = {InstallSample()};
    ASSERT_FALSE(argv[0].empty());
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());

    ChildProcess sample(argv);
    const std::string pid = std::to_string(sample.Pid());
    EXPECT_EQ(sample.ReadLine(Patience), "Ravelto.exe " + c.shown + " running, pid " + pid);
    EXPECT_TRUE(RunLoopUntil([&] { return WindowTitled("Ravelto " + c.shown); }, Patience));

    sample.Signal(SIGTERM);
    EXPECT_EQ(sample.ReadLine(Patience), "Ravelto.exe " + c.shown + " quitting on SIGTERM, pid " + pid);
    EXPECT_EQ(sample.Wait(Patience), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SampleMainTest,
    testing::Values(VersionCase{"FromTheFileBesideIt", {}, std::string("2.0\n"), "2.0"},
                    VersionCase{
                        "FileTrimmedOfBlanksAndCarriageReturn", {}, std::string("  2.5 \r\nsecond line\n"), "2.5"},
                    VersionCase{"ArgumentBeforeTheFile", {"3.1-beta"}, std::string("2.0\n"), "3.1-beta"},
                    VersionCase{"NeitherGivesUnknown", {}, std::nullopt, "unknown"},
                    VersionCase{"EmptyFileGivesUnknown", {}, std::string(""), "unknown"}),
    [](const testing::TestParamInfo<VersionCase>& testInfo) { return std::string(testInfo.param.name); });
