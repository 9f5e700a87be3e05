/*
 * Tests FindProcessByPath and RequestProcessQuit against real child processes. FakeMainProcess
 * starts a process from a file it lays out in a folder, as a program or as a script, and RunAt
 * starts one more copy of a file and waits until /proc shows it running that file. A lookup must
 * match only the exact path of this installation run by this user: a linked folder still matches,
 * while a letter-case variant, a bare name, the folder, a cut task name or another user's copy do
 * not. The quit tests check that a request returns only once the process is gone, never forces a
 * slow one, and that process id 0 signals nobody.
 */
#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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
    // The process id keeps runs on one machine apart, e.g. stem "Twin" in process 4242 gives
    // "Twin4242.exe".
    static wxString Unique(const char* stem) { return wxString::Format("%s%d.exe", stem, static_cast<int>(getpid())); }

    TempDir m_folder;
};

// Runs the program at `path` as a child, under another user when `uid` is
// given, and returns once the child runs it; 0 when it did not.
pid_t RunAt(const std::string& path, int uid = -1)
{
    const pid_t child = fork();
    if (child < 0)
        return 0;
    if (child == 0)
    {
        // The group is changed before the user, since after setuid gives up root a setgid would be
        // refused; the user number serves as the group number too. Exit code 3 marks a failed
        // switch, 4 a failed exec.
        if (uid >= 0 && (setgid(static_cast<gid_t>(uid)) != 0 || setuid(static_cast<uid_t>(uid)) != 0))
            _exit(3);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(4);
    }
    // Until execl replaces the child's image, /proc/PID/exe still points at this test program, so
    // polling it tells when the child really runs `path`.
    const std::string exe = "/proc/" + std::to_string(child) + "/exe";
    // Up to 500 tries 10 ms apart: about five seconds before giving up.
    for (int i = 0; i < 500; ++i)
    {
        char target[4096];
        const ssize_t length = readlink(exe.c_str(), target, sizeof target);
        // readlink writes no terminating NUL, so the target is built from the returned length.
        if (length > 0 && std::string(target, static_cast<size_t>(length)) == path)
            return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child is killed and reaped so no zombie is left.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return 0;
}

void EndAndReap(pid_t child)
{
    // SIGKILL cannot be ignored, and waitpid reaps the child so it does not linger as a zombie.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
} // namespace

// Only this installation's program, run by this user, is the main program:
// the same name elsewhere or another user's copy must never be asked to quit.
TEST_F(ProcessTest, FindsOnlyThisInstallationsProgramOfThisUser)
{
    const wxString name = Unique("Ravelto");
    const wxString path = m_folder.Path() + "/" + name;
    TempDir otherFolder;
    TempDir links;
    const wxString linked = links.Sub("installation");
    // A symbolic link to the installation folder: a path through it names the same file and must
    // still find the program.
    ASSERT_EQ(symlink(m_folder.Path().fn_str(), linked.fn_str()), 0);

    struct LookupCase
    {
        const char* what;
        std::function<std::unique_ptr<FakeMainProcess>()> start;
        wxString lookedUp;
        bool found;
    };
    const auto program = [](const wxString& folder, const wxString& file, FakeMainProcess::Form form) {
        return [folder, file, form] {
            return std::unique_ptr<FakeMainProcess>(new FakeMainProcess(folder, file, 0, form));
        };
    };
    // Each case starts its own process in its loop iteration, and `main` is destroyed at the end
    // of that iteration.
    const LookupCase cases[] = {
        {"the right one", program(m_folder.Path(), name, FakeMainProcess::Form::Program), path, true},
        {"through a linked folder", program(m_folder.Path(), name, FakeMainProcess::Form::Program), linked + "/" + name,
         true},
        {"the right script", program(m_folder.Path(), name, FakeMainProcess::Form::Script), path, true},
        {"same name in another folder", program(otherFolder.Path(), name, FakeMainProcess::Form::Program), path, false},
        {"same script name in another folder", program(otherFolder.Path(), name, FakeMainProcess::Form::Script), path,
         false},
        {"another letter case", program(m_folder.Path(), name, FakeMainProcess::Form::Program),
         m_folder.Path() + "/" + name.Lower(), false},
        {"a bare name", program(m_folder.Path(), name, FakeMainProcess::Form::Program), name, false},
        {"the folder", program(m_folder.Path(), name, FakeMainProcess::Form::Program), m_folder.Path() + "/", false},
    };
    for (const LookupCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<FakeMainProcess> main = c.start();
        // A found process must be exactly the one just started; 0 means no process was found.
        EXPECT_EQ(FindProcessByPath(c.lookedUp), c.found ? static_cast<ProcessId>(main->Pid()) : 0u);
    }
}

TEST_F(ProcessTest, AnotherUsersCopyIsNotFound)
{
    // Starting a process under another user id needs root, so the test is skipped for everyone
    // else.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start a process as another user here";
    const wxString name = Unique("Theirs");
    // The stand-in laid out in a folder that the other user may enter; ours
    // quits, theirs runs from the very same file.
    FakeMainProcess mine(m_folder.Path(), name);
    // 0755 lets the other user enter the folder and run the file.
    ASSERT_EQ(chmod(m_folder.Path().fn_str(), 0755), 0);
    const std::string path = mine.Path().utf8_string();
    // Our copy quits first, so the only process running the file is the other user's.
    ASSERT_TRUE(RequestProcessQuit(static_cast<ProcessId>(mine.Pid())));
    ASSERT_TRUE(mine.WaitForExit(std::chrono::seconds(5)));

    const pid_t theirs = RunAt(path, 65534);
    ASSERT_NE(theirs, 0);
    struct stat info;
    // The owner of /proc/PID is the process's user, which confirms the switch before the lookup is
    // judged.
    ASSERT_EQ(stat(("/proc/" + std::to_string(theirs)).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    // Same path, another user: it must not be found.
    EXPECT_EQ(FindProcessByPath(mine.Path()), 0u);
    EndAndReap(theirs);
}

TEST_F(ProcessTest, LowerPidComesFirstAndTheOtherIsFoundOnceItQuits)
{
    const wxString name = Unique("Twin");
    FakeMainProcess first(m_folder.Path(), name);
    const pid_t second = RunAt(first.Path().utf8_string());
    ASSERT_NE(second, 0);
    // Whichever copy got the lower process id is the one the lookup must return first;
    // std::min<long> puts both ids in one type.
    const ProcessId lower = static_cast<ProcessId>(std::min<long>(first.Pid(), second));
    const ProcessId higher = static_cast<ProcessId>(std::max<long>(first.Pid(), second));

    ASSERT_EQ(FindProcessByPath(first.Path()), lower);
    // Once the lower one has quit, the lookup must move on to the copy still running.
    EXPECT_TRUE(RequestProcessQuit(lower));
    EXPECT_EQ(FindProcessByPath(first.Path()), higher);
    EndAndReap(second);
}

TEST_F(ProcessTest, ScriptCountsUnderItsWholeNameNotItsCutTaskName)
{
    const wxString name = Unique("Ravelto-long-script-");
    // The task name is cut to 15 characters, so the whole name must be longer for the cut form to
    // differ from it.
    ASSERT_GT(name.length(), 15u);
    FakeMainProcess script(m_folder.Path(), name, 0, FakeMainProcess::Form::Script);

    EXPECT_EQ(FindProcessByPath(script.Path()), static_cast<ProcessId>(script.Pid()));
    // Neither the 15-character prefix, the whole name with a character added, nor another name
    // sharing the prefix may match.
    EXPECT_EQ(FindProcessByPath(m_folder.Path() + "/" + name.Left(15)), 0u);
    EXPECT_EQ(FindProcessByPath(script.Path() + "x"), 0u);
    EXPECT_EQ(FindProcessByPath(m_folder.Path() + "/" + name.Left(15) + "-other.exe"), 0u);
}

TEST_F(ProcessTest, ProgramDeletedAfterItStartedIsStillFound)
{
    const wxString name = Unique("Gone");
    FakeMainProcess main(m_folder.Path(), name);
    // The file is removed while its process runs; the lookup must still find it under the path it
    // started from.
    ASSERT_TRUE(wxRemoveFile(main.Path()));

    EXPECT_EQ(FindProcessByPath(main.Path()), static_cast<ProcessId>(main.Pid()));
}

TEST_F(ProcessTest, ProgramThatQuitsOnRequestIsGoneAfterTheCall)
{
    const wxString name = Unique("Quits");
    FakeMainProcess main(m_folder.Path(), name);

    EXPECT_TRUE(RequestProcessQuit(static_cast<ProcessId>(main.Pid())));
    // Not reaped yet: an ended child waiting for its parent is not running.
    EXPECT_EQ(FindProcessByPath(main.Path()), 0u);
    EXPECT_TRUE(main.WaitForExit(std::chrono::seconds(5)));
}

TEST_F(ProcessTest, SlowProgramIsAskedButNeverForced)
{
    const wxString name = Unique("Slow");
    FakeMainProcess main(m_folder.Path(), name, 3);

    // The request reports failure for this slow process, and the process is left running rather
    // than killed.
    EXPECT_FALSE(RequestProcessQuit(static_cast<ProcessId>(main.Pid())));
    EXPECT_TRUE(main.IsRunning());
    EXPECT_EQ(FindProcessByPath(main.Path()), static_cast<ProcessId>(main.Pid()));
}

TEST_F(ProcessTest, NoProcessIdSignalsNobody)
{
    // In a process group of its own, so that a signal meant for "our group"
    // hits only the child that asks.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // A group of its own: a signal sent to process id 0 reaches the caller's whole group,
        // which is now just this child.
        setpgid(0, 0);
        // Exit status 1 if the call claims to have ended something.
        _exit(RequestProcessQuit(0) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Had a signal gone to id 0 the child would have died from it, and WIFEXITED would be false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}
