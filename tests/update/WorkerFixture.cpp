/*
 * Implements the fixture for the worker tests. WindowDouble answers the engine's notifications as
 * the update window would, UpdateRun ties a context to its double and drives the event loop, and
 * WorkerTest sets fast pacing, serves files and sifts the received notifications. Attach has to
 * come before the context runs a check, because it registers the double as the context's window
 * and builds the opener that answers stream requests.
 */
#include "WorkerFixture.h"

#include "platform/Process.h"
#include "update/Fingerprint.h"
#include "update/ProgramFolder.h"
#include "update/VersionStore.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <unistd.h>

WindowDouble::WindowDouble()
    : m_context(nullptr)
    , m_ignoreOpens(0)
    , m_restarted(false)
{
}

void WindowDouble::Attach(UpdateContext& context, const wxString& mainName)
{
    m_context = &context;
    // The opener is bound to this context; Detach drops it before the context is destroyed.
    m_opener.reset(new DownloadOpener(context));
    m_mainName = mainName;
    context.SetWindow(this);
}

void WindowDouble::React(const Notification& notification)
{
    switch (notification.code)
    {
    case NotifyOpenDownload: OpenDownload(notification.text); break;
    case NotifyCloseMain:
        // A running main program is asked to quit. If none is found, the context is told at once
        // that it is closed.
        if (const ProcessId id = FindProcessByPath(ProgramFolder + "/" + m_mainName))
            RequestProcessQuit(id);
        else
            m_context->SetMainClosed();
        break;
    case NotifyPollMain:
        // A poll only reports closure; a program that is still running is left alone.
        if (FindProcessByPath(ProgramFolder + "/" + m_mainName) == 0)
            m_context->SetMainClosed();
        break;
    case NotifyRestart: m_restarted = true; break;
    }
    // The observer runs after the double's own reaction, so it sees the state that reaction left.
    if (m_observer)
        m_observer(notification);
}

void WindowDouble::OpenDownload(const wxString& name)
{
    // A request that comes while the context already holds a stream opens nothing.
    if (m_context->GetDownloadStream() != nullptr)
        return;
    // Ignored requests are counted down before any open, so IgnoreOpenRequests(2) leaves the third
    // request as the first one answered.
    if (m_ignoreOpens > 0)
    {
        --m_ignoreOpens;
        return;
    }
    m_opener->Open(name);
}

UpdateRun::UpdateRun()
{
    window.Attach(context, WorkerTest::UniqueMainName());
}

bool UpdateRun::Run(const std::string& answer, std::chrono::milliseconds timeout)
{
    if (!context.CheckUpdate(wxString::FromUTF8(answer)))
        return false;
    // The run is done only when the restart was requested and no worker remains, so the worker has
    // ended and not merely sent its last notification.
    return RunLoopUntil([this] { return window.Restarted() && context.CountWorkers() == 0; }, timeout);
}

WorkerTest::WorkerTest()
    : m_served(0)
{
    // A step pause of 0 and polls of 5 ms keep the tests fast; a test that needs longer pauses
    // calls SetPauses again.
    SetPauses(0, 5);
    // The store exists, as after the read that comes before every check.
    ReadLocalVersion();
}

void WorkerTest::SetPauses(unsigned stepMs, unsigned pollMs)
{
    UpdaterSettings settings = GetUpdaterSettings();
    // Only the first and last fields are set. The two in between are zeroed, so this also clears
    // whatever a test set there earlier.
    settings.pacing = Pacing{stepMs, 0, 0, pollMs};
    InstallUpdaterSettings(settings);
}

ManifestFile WorkerTest::Served(const std::string& name, const std::string& content, const std::string& usepath)
{
    // Each call gets a fresh path, /files/1, /files/2 and so on, so entries with the same name or
    // content never share a route.
    const std::string path = "/files/" + std::to_string(++m_served);
    m_server.Server().Get(path, [content](const httplib::Request&, httplib::Response& res) {
        res.set_content(content, "application/octet-stream");
    });
    // The hash and size come from the served content, so the entry downloads and verifies as
    // served.
    return ManifestFile(name, Fingerprint::OfBytes(content), usepath, m_server.Url(path),
                        std::to_string(content.size()));
}

std::vector<Notification> WorkerTest::WithCode(int code) const
{
    std::vector<Notification> found;
    for (const Notification& notification : m_run.window.Received())
    {
        if (notification.code == code)
            found.push_back(notification);
    }
    return found;
}

std::vector<wxString> WorkerTest::RequestedFiles() const
{
    std::vector<wxString> files;
    for (const Notification& request : WithCode(NotifyOpenDownload))
    {
        // Only consecutive repeats are merged: A, A, B gives A, B, while A, B, A keeps all three.
        if (files.empty() || files.back() != request.text)
            files.push_back(request.text);
    }
    return files;
}

std::string WorkerTest::StoreContent() const
{
    return ReadFileBytes(LocalVersionPath());
}

std::vector<wxString> WorkerTest::TemporaryFiles(const wxString& folder) const
{
    wxArrayString files;
    // wxDIR_DIRS makes GetAllFiles descend into subfolders but still returns only files;
    // wxDIR_HIDDEN includes the dot-named temporary ones.
    wxDir::GetAllFiles(folder, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    std::vector<wxString> temporary;
    for (const wxString& file : files)
    {
        if (wxFileName(file).GetFullName().StartsWith(".ravelto-part-"))
            temporary.push_back(file);
    }
    return temporary;
}

wxString WorkerTest::UniqueMainName()
{
    // Tests run side by side: a shared name would let one test ask another
    // test's stand-in to quit.
    return wxString::Format("Ravelto-%ld.exe", static_cast<long>(::getpid()));
}
