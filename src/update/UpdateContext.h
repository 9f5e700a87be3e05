#ifndef RAVELTO_UPDATE_UPDATECONTEXT_H
#define RAVELTO_UPDATE_UPDATECONTEXT_H

#include "FileList.h"
#include "Notification.h"

#include <wx/event.h>
#include <wx/stream.h>
#include <wx/thread.h>

#include <memory>
#include <vector>

namespace Json
{
class Value;
}

// Which version objects of the service's answer had a nonzero status.
enum AnswerOutcome
{
    AnswerNotJson,       // not JSON, or not of the expected shape
    AnswerNone,          // nothing newer to install
    AnswerLatestOnly,    // only the newest version is listed
    AnswerInstalledKnown // both versions are listed: compare them
};

// The record of one update run, owned by the update window for its whole
// life. The check fills it on the GUI thread; the worker then works through
// it. The two threads share only the members behind m_lock; the lists are
// written by the check before the worker starts and only read afterwards.
class UpdateContext
{
public:
    UpdateContext();
    // Stops any worker first: a worker must never outlive its context.
    ~UpdateContext();
    UpdateContext(const UpdateContext&) = delete;
    UpdateContext& operator=(const UpdateContext&) = delete;

    // The receiver of notifications (the update window); set once, before
    // any check.
    void SetWindow(wxEvtHandler* window) { m_window = window; }
    wxEvtHandler* GetWindow() const { return m_window; }

    // Queues a notification on the window; safe from any thread, never waits.
    void PostNotification(int code, const wxString& text);

    // Takes a download stream over, or with null releases the held one. A
    // stream offered while one is held is refused and handed back; null
    // comes back otherwise.
    std::unique_ptr<wxInputStream> SetDownloadStream(std::unique_ptr<wxInputStream> stream);
    // The held stream, still owned by the context; null when none.
    wxInputStream* GetDownloadStream();
    // The plan's download URL for a file, empty when the file is not planned.
    wxString GetDownloadUrl(const wxString& name);

    // The main program is no longer running.
    void SetMainClosed();
    bool IsMainClosed();

    // Whether the last run that got to its end had a file, or the record of
    // its version, fail; set by the worker before it asks for the restart.
    void SetRunFailed(bool failed);
    bool HasRunFailed();

    // Asks every live worker to stop and returns when all have ended; also
    // reaps the workers that ended by themselves.
    void StopAllWorkers();
    // Bookkeeping of workers (joinable threads, owned by the context): a
    // worker is added when created and removes itself from the live ones as
    // it ends; StopAllWorkers joins and deletes it.
    void AddWorker(wxThread* worker);
    void RemoveWorker(wxThread* worker);
    // The live workers.
    size_t CountWorkers();

    // Reads the service's answer into m_latest, m_installed, m_latestName
    // and m_latestVersion, posting a notification per file entry.
    AnswerOutcome ReadAnswer(const wxString& body);
    // The fields a list keeps of each entry besides its name.
    enum class ListFields
    {
        All,     // the newest version's: planned and downloaded
        Compared // the installed version's: compared by "hash", removed by "usepath"
    };
    // Reads one "data" array of file entries into a list, emptied first.
    // Each entry of data is released once read.
    void ReadFileList(FileList& list, Json::Value& data, ListFields fields);

    // Turns the answer into a plan and starts a worker to carry it out.
    // False when there is nothing to update. An answer that is not JSON
    // starts nothing yet returns true; the outcome, when asked for, tells
    // the caller which answer it was.
    bool CheckUpdate(const wxString& body, AnswerOutcome* outcome = nullptr);

    // The run's record. Written by the check while no worker lives.
    wxString m_latestName;
    wxString m_latestVersion;
    FileList m_plan;
    FileList m_latest;
    FileList m_installed;
    RemovalList m_removals;
    bool m_hasRemovals;

private:
    void PlanWholeVersion();
    void CompareVersions();

    std::vector<wxThread*> m_workers;
    wxCriticalSection m_lock;
    std::vector<wxThread*> m_endedWorkers;
    wxEvtHandler* m_window;
    std::unique_ptr<wxInputStream> m_downloadStream;
    bool m_mainClosed;
    bool m_runFailed;
};

#endif
