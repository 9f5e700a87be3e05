#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "FakeMainProcess.h"
#include "TempDir.h"
#include "platform/Process.h"

namespace
{
// Other test programs on this machine may run their own "Ravelto.exe", so
// the processes here carry names of their own.
class ProcessTest : public testing::Test
{
protected:
    static wxString Unique(const char* stem)
    {
        return wxString::Format("%s%d.exe", stem, static_cast<int>(getpid()));
    }

    TempDir m_folder;
};
} // namespace

TEST_F(ProcessTest, FindsOnlyTheExactCaseSensitiveName)
{
    const wxString name = Unique("Ravelto");
    FakeMainProcess main(m_folder.Path(), name);

    EXPECT_EQ(FindProcessByName(name), static_cast<ProcessId>(main.Pid()));
    const wxString misses[] = {
        name.Lower(), name.Upper(), name.Left(name.length() - 1), name.Mid(1),
        name + " (deleted)", m_folder.Path() + "/" + name, wxString(),
    };
    for (const wxString& miss : misses)
        EXPECT_EQ(FindProcessByName(miss), 0u) << miss;
}

TEST_F(ProcessTest, LowerPidComesFirstAndTheOtherIsFoundOnceItQuits)
{
    const wxString name = Unique("Twin");
    FakeMainProcess first(m_folder.Path(), name);
    TempDir otherFolder;
    FakeMainProcess second(otherFolder.Path(), name);
    const ProcessId lower = static_cast<ProcessId>(std::min(first.Pid(), second.Pid()));
    const ProcessId higher = static_cast<ProcessId>(std::max(first.Pid(), second.Pid()));

    ASSERT_EQ(FindProcessByName(name), lower);
    EXPECT_TRUE(RequestProcessQuit(lower));
    EXPECT_EQ(FindProcessByName(name), higher);
}

TEST_F(ProcessTest, ScriptCountsUnderItsWholeNameNotItsCutTaskName)
{
    const wxString name = Unique("Ravelto-long-script-");
    ASSERT_GT(name.length(), 15u);
    FakeMainProcess script(m_folder.Path(), name, 0, FakeMainProcess::Form::Script);

    EXPECT_EQ(FindProcessByName(name), static_cast<ProcessId>(script.Pid()));
    EXPECT_EQ(FindProcessByName(name.Left(15)), 0u);
    EXPECT_EQ(FindProcessByName(name + "x"), 0u);
    EXPECT_EQ(FindProcessByName(name.Left(15) + "-other.exe"), 0u);
}

TEST_F(ProcessTest, ProgramDeletedAfterItStartedIsStillFound)
{
    const wxString name = Unique("Gone");
    FakeMainProcess main(m_folder.Path(), name);
    ASSERT_TRUE(wxRemoveFile(main.Path()));

    EXPECT_EQ(FindProcessByName(name), static_cast<ProcessId>(main.Pid()));
}

TEST_F(ProcessTest, ProgramThatQuitsOnRequestIsGoneAfterTheCall)
{
    const wxString name = Unique("Quits");
    FakeMainProcess main(m_folder.Path(), name);

    EXPECT_TRUE(RequestProcessQuit(static_cast<ProcessId>(main.Pid())));
    // Not reaped yet: an ended child waiting for its parent is not running.
    EXPECT_EQ(FindProcessByName(name), 0u);
    EXPECT_TRUE(main.WaitForExit(std::chrono::seconds(5)));
}

TEST_F(ProcessTest, SlowProgramIsAskedButNeverForced)
{
    const wxString name = Unique("Slow");
    FakeMainProcess main(m_folder.Path(), name, 3);

    EXPECT_FALSE(RequestProcessQuit(static_cast<ProcessId>(main.Pid())));
    EXPECT_TRUE(main.IsRunning());
    EXPECT_EQ(FindProcessByName(name), static_cast<ProcessId>(main.Pid()));
}

TEST_F(ProcessTest, NoProcessIdSignalsNobody)
{
    // In a process group of its own, so that a signal meant for "our group"
    // hits only the child that asks.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        setpgid(0, 0);
        _exit(RequestProcessQuit(0) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}
