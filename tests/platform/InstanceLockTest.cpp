// One holder per lock name, against real processes: one that holds the
// lock, one that is killed while holding it, one whose child outlives it.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/InstanceLock.h"

namespace
{
// Each test gets its own temporary folder through m_folder, so the lock files of different tests
// never meet.
class InstanceLockTest : public testing::Test
{
protected:
    // A probe process on the lock "MyApp-tester" in the test's folder.
    ChildProcess Probe(const std::vector<std::string>& action) const
    {
        // The probe's path comes from a build-time macro; folder and lock name come first and the
        // action words follow, in the FOLDER NAME ACTION order the probe expects.
        std::vector<std::string> argv{RAVELTO_INSTANCE_LOCK_PROBE, m_folder.Path().utf8_string(), "MyApp-tester"};
        argv.insert(argv.end(), action.begin(), action.end());
        return ChildProcess(argv);
    }

    // The temporary InstanceLock is destroyed at the end of the statement, so each call takes the
    // lock and lets it go again, and it answers only whether nobody else held it.
    bool TakenHere() const { return !InstanceLock("MyApp-tester", m_folder.Path()).IsAnotherRunning(); }

    TempDir m_folder;
};

TEST_F(InstanceLockTest, OneHolderPerNameUntilItLetsGo)
{
    {
        const InstanceLock first("MyApp-tester", m_folder.Path());
        EXPECT_FALSE(first.IsAnotherRunning());
        EXPECT_FALSE(TakenHere()) << "a second taking, even in the same process";
        EXPECT_FALSE(InstanceLock("MyApp-other", m_folder.Path()).IsAnotherRunning()) << "another name";
        ChildProcess probe = Probe({"hold"});
        EXPECT_EQ(probe.ReadLine(), "another");
    }
    // The closing brace destroyed `first` (and the probe), so a new taking must now succeed.
    EXPECT_TRUE(TakenHere()) << "released with its holder";

    struct stat file;
    // The lock file is the lock name plus ".lock" in the given folder, and only its owner may read
    // and write it.
    ASSERT_EQ(stat(m_folder.Sub("MyApp-tester.lock").fn_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST_F(InstanceLockTest, AKilledHolderLeavesTheLockFree)
{
    ChildProcess probe = Probe({"hold"});
    ASSERT_EQ(probe.ReadLine(), "held");
    EXPECT_FALSE(TakenHere());
    // SIGKILL leaves the holder no chance to run any cleanup, so the lock has to be freed by the
    // process ending, not by a destructor.
    probe.Signal(SIGKILL);
    probe.Wait();
    EXPECT_TRUE(TakenHere());
}

TEST_F(InstanceLockTest, AProgramStartedByTheHolderDoesNotKeepTheLock)
{
    ChildProcess probe = Probe({"spawn", "/bin/sleep", "30"});
    const std::string line = probe.ReadLine();
    ASSERT_EQ(line.rfind("held ", 0), 0u) << line;
    // The line reads "held PID"; substr(5) skips the five characters of "held ", so "held 4242"
    // gives 4242.
    const pid_t started = static_cast<pid_t>(std::stol(line.substr(5)));
    ASSERT_EQ(probe.Wait(), 0);
    // Signal 0 only checks that the process exists: the started program must still run, or a free
    // lock would prove nothing about inheritance.
    ASSERT_EQ(kill(started, 0), 0) << "the started program outlives the holder";
    EXPECT_TRUE(TakenHere());
    // Otherwise the sleep would run on for 30 seconds after the test.
    kill(started, SIGKILL);
}

TEST_F(InstanceLockTest, WithoutAUsableFolderStartUpGoesOn)
{
    // The folder does not exist, so no lock can be taken, yet no other instance is reported and
    // start-up carries on.
    const InstanceLock lock("MyApp-tester", m_folder.Sub("missing"));
    EXPECT_FALSE(lock.IsAnotherRunning());
}

TEST_F(InstanceLockTest, TheRuntimeFolderComesFirst)
{
    wxString saved;
    const bool had = wxGetEnv("XDG_RUNTIME_DIR", &saved);
    wxSetEnv("XDG_RUNTIME_DIR", m_folder.Path());
    {
        // With no folder given the lock goes into XDG_RUNTIME_DIR, and the slash in the name
        // becomes an underscore, so "MyApp-a/b" gives "MyApp-a_b.lock".
        const InstanceLock lock("MyApp-a/b");
        EXPECT_FALSE(lock.IsAnotherRunning());
        EXPECT_TRUE(wxFileName::FileExists(m_folder.Sub("MyApp-a_b.lock")));
    }
    // The variable is put back as it was, or removed, so later tests see the same environment.
    if (had)
        wxSetEnv("XDG_RUNTIME_DIR", saved);
    else
        wxUnsetEnv("XDG_RUNTIME_DIR");
}
} // namespace
