#ifndef RAVELTO_TESTS_ENDTOENDFIXTURE_H
#define RAVELTO_TESTS_ENDTOENDFIXTURE_H

// The updater as a user runs it: an installation folder on disk, a release
// store served by ravelto-publish on loopback, and the updater and the sample
// main program as real processes.

#include "ChildProcess.h"
#include "EndToEndScreen.h"
#include "LocalServer.h"
#include "TempDir.h"

#include <wx/string.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How long anything a user would see may take on a busy machine; nothing
// waits this long when all goes well.
const std::chrono::seconds Patience(30);

// The files of one release beside the main program: relative path, bytes.
typedef std::map<std::string, std::string> ReleaseFiles;

// Users/Users.xml as the updater writes it for a name and a version.
std::string UsersXml(const std::string& name, const std::string& version);

// A release store: releases.json and one folder per version, each holding
// the sample main program as "Ravelto.exe" besides its files.
class ReleaseStoreFolder
{
public:
    // Versions are listed oldest first.
    void Add(const std::string& version, const std::string& name, const ReleaseFiles& files);
    const wxString& Path() const { return m_folder.Path(); }

private:
    TempDir m_folder;
    std::vector<std::pair<std::string, std::string>> m_releases;
};

// `ravelto-publish serve` on a free loopback port, until destroyed, with
// further options such as --signing-key.
class PublishService
{
public:
    explicit PublishService(const ReleaseStoreFolder& store, const std::vector<std::string>& options = {});
    // "127.0.0.1:PORT"; empty when the service did not start.
    const std::string& HostPort() const { return m_hostPort; }

private:
    ChildProcess m_process;
    std::string m_hostPort;
};

// A man in the middle: passes every request on to a service and every
// answer back, but rewrites the bodies of the update answers first.
class RewritingProxy
{
public:
    RewritingProxy(const std::string& serviceHostPort, std::function<std::string(const std::string&)> rewrite);
    std::string HostPort() const { return m_server.HostPort(); }
    // Answers that came out different, and signature requests passed on.
    int Rewritten() const { return m_rewritten; }
    int SignatureRequests() const { return m_signatureRequests; }

private:
    std::function<std::string(const std::string&)> m_rewrite;
    std::atomic<int> m_rewritten{0};
    std::atomic<int> m_signatureRequests{0};
    std::string m_service;
    // Last: it serves from construction, and the members above with it.
    LocalServer m_server;
};

// A loopback address on which nothing listens.
std::string UnusedLoopbackHostPort();

// An installation folder: the updater, its skin package, updater.ini (the
// service's host and short pauses), Users/Users.xml and the main program.
// Whatever still runs its main program is killed when it goes.
class Installation
{
public:
    enum class SkinPackage
    {
        Shipped,
        Missing,
        Broken,
        // The shipped skin whose window brings a layout with a grid of one
        // cell given three items.
        OverfilledGrid
    };

    explicit Installation(SkinPackage skin = SkinPackage::Shipped);
    ~Installation();

    // With public keys (comma-separated), answers must be signed.
    void UseService(const std::string& hostPort, const std::string& publicKeys = std::string()) const;
    void RecordVersion(const std::string& name, const std::string& version) const;
    // The files of a release and the sample main program as "Ravelto.exe".
    void Put(const ReleaseFiles& files) const;

    wxString Path(const wxString& relative) const { return m_folder.Sub(relative); }
    std::string Updater() const { return Path("RaveltoUpdater").utf8_string(); }
    std::string MainProgram() const { return Path("Ravelto.exe").utf8_string(); }

private:
    void WriteOverfilledGridPackage() const;

    TempDir m_folder;
};

// The processes whose executable is this file.
std::vector<pid_t> ProcessesRunning(const std::string& executable);

// Id of the file or folder at the path (changes when a file is replaced);
// 0 when there is none.
unsigned long long FileIdentity(const wxString& path);

// The updater of an installation, started with a home folder of the test's
// choosing, which is where its per-user lock lives: updaters that share it
// are the same user's. The folder stands for the runtime folder too, which
// the lock prefers, so that a machine's own runtime folder does not join the
// updaters of different tests. Killed when destroyed if it still runs.
class UpdaterProcess
{
public:
    UpdaterProcess(const Installation& installation, const wxString& home);

    pid_t Pid() const { return m_pid; }
    // Its one shown window, once it shows exactly one (0 when not in time).
    WindowId WaitForWindow();
    // Its shown dialogs, once there are exactly `count` (fewer when not in
    // time).
    std::vector<WindowId> WaitForDialogs(std::size_t count);
    // Whether it ended within the time-out; its exit status in `status`.
    bool WaitForEnd(int* status = nullptr);
    bool Running();

private:
    ChildProcess m_process;
    pid_t m_pid;
};

// Clicks the centre of a place in the window.
bool ClickInWindow(WindowId window, const wxRect& place);

#endif
