#ifndef RAVELTO_BENCH_ENGINE_BENCHWINDOW_H
#define RAVELTO_BENCH_ENGINE_BENCHWINDOW_H

#include "update/DownloadOpener.h"
#include "update/UpdateContext.h"

#include <wx/event.h>

#include <atomic>
#include <chrono>

// The window's part for a benchmark run: opens each requested stream as the
// window does, reports the main program closed (unless told it keeps
// running), and notes the restart request.
class BenchWindow : public wxEvtHandler
{
public:
    explicit BenchWindow(UpdateContext& context);
    ~BenchWindow() override;

    void KeepMainRunning(bool keep) { m_mainRuns = keep; }
    bool Restarted() const { return m_restarted; }
    // Runs the queued notifications until the worker asks for the restart.
    void RunUntilRestart();
    // Runs the queued notifications for a while.
    void RunFor(std::chrono::milliseconds duration);
    // What the window's close does to the run: the open under way is given
    // up and the worker stopped.
    void Close();

private:
    void OnNotify(wxCommandEvent& event);
    void DeliverQueued();

    UpdateContext& m_context;
    DownloadOpener m_opener;
    bool m_mainRuns;
    std::atomic<bool> m_restarted;

    wxDECLARE_EVENT_TABLE();
};

#endif
