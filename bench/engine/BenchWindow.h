#ifndef RAVELTO_BENCH_ENGINE_BENCHWINDOW_H
#define RAVELTO_BENCH_ENGINE_BENCHWINDOW_H

#include "update/UpdateContext.h"

#include <wx/event.h>

#include <atomic>

// The window's part for a benchmark run: hands each requested stream over,
// reports the main program closed, and notes the restart request.
class BenchWindow : public wxEvtHandler
{
public:
    explicit BenchWindow(UpdateContext& context);

    bool Restarted() const { return m_restarted; }
    // Runs the queued notifications until the worker asks for the restart.
    void RunUntilRestart();

private:
    void OnNotify(wxCommandEvent& event);

    UpdateContext& m_context;
    std::atomic<bool> m_restarted;

    wxDECLARE_EVENT_TABLE();
};

#endif
