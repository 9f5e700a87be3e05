#ifndef RAVELTO_TESTS_UPDATE_WORKERFIXTURE_H
#define RAVELTO_TESTS_UPDATE_WORKERFIXTURE_H

#include "EngineFixture.h"
#include "LocalServer.h"
#include "Manifest.h"

#include "update/DownloadOpener.h"
#include "update/UpdateContext.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// Plays the update window's part for the engine: on -2 it opens the file's
// URL (as the window does, away from its own thread) and hands the stream
// over, on -4 and -7 it looks for the main program (by its name in the
// program folder) and asks it to quit or reports it closed.
class WindowDouble : public NotificationRecorder
{
public:
    WindowDouble();

    void Attach(UpdateContext& context, const wxString& mainName);
    // Gives up an open under way; before the context goes.
    void Detach() { m_opener.reset(); }
    // The first `count` requests to open a stream go unanswered.
    void IgnoreOpenRequests(int count) { m_ignoreOpens = count; }
    // Called for every notification after the double's own reaction.
    void Observe(std::function<void(const Notification&)> observer) { m_observer = std::move(observer); }
    bool Restarted() const { return m_restarted; }

protected:
    void React(const Notification& notification) override;

private:
    void OpenDownload(const wxString& name);

    UpdateContext* m_context;
    std::unique_ptr<DownloadOpener> m_opener;
    wxString m_mainName;
    int m_ignoreOpens;
    std::atomic<bool> m_restarted;
    std::function<void(const Notification&)> m_observer;
};

// A context with its window double, for a test that runs several updates.
struct UpdateRun
{
    UpdateRun();
    ~UpdateRun() { window.Detach(); }
    // Runs a check on the answer and the event loop until the worker asked
    // for the restart and ended. False on time-out.
    bool Run(const std::string& answer, std::chrono::milliseconds timeout = kWorkerPatience);

    WindowDouble window;
    UpdateContext context;
};

// A temporary installation, a file server on 127.0.0.1 and an update run. No main program runs unless a test starts one.
class WorkerTest : public EngineTest
{
public:
    // A name for the stand-in main program that no other process on the
    // machine carries.
    static wxString UniqueMainName();

protected:
    WorkerTest();

    // Serves content at /files/<id> and describes it as a manifest entry.
    ManifestFile Served(const std::string& name, const std::string& content, const std::string& usepath = "\\");
    bool RunUpdate(const std::string& answer) { return m_run.Run(answer); }
    void SetPauses(unsigned stepMs, unsigned pollMs);

    // Notifications of one code, in order.
    std::vector<Notification> WithCode(int code) const;
    // The files whose streams were asked for, in order; a request repeated
    // for the same file (a slow window) counts once.
    std::vector<wxString> RequestedFiles() const;
    // The version store's content.
    std::string StoreContent() const;
    // Files below a folder whose names are those of our temporary copies.
    std::vector<wxString> TemporaryFiles(const wxString& folder) const;

    LocalServer m_server;
    UpdateRun m_run;

private:
    int m_served;
};

#endif
