/*
 * Stands in for the updater's window during benchmarks. The constructor registers with the
 * UpdateContext, and worker notifications arrive as menu events that OnNotify handles. The Run
 * methods drain the application's pending events on the calling thread until the restart flag is
 * set or the time runs out.
 */
#include "BenchWindow.h"

#include <wx/app.h>
#include <wx/utils.h>

wxBEGIN_EVENT_TABLE(BenchWindow, wxEvtHandler)
    EVT_MENU(ID_UPDATE_NOTIFY, BenchWindow::OnNotify)
wxEND_EVENT_TABLE()

BenchWindow::BenchWindow(UpdateContext& context)
    : m_context(context)
    , m_opener(context)
    , m_mainRuns(false)
    , m_restarted(false)
{
    context.SetWindow(this);
}

BenchWindow::~BenchWindow()
{
    Close();
}

void BenchWindow::OnNotify(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case NotifyOpenDownload:
        // A repeated open request is ignored while a download stream already exists.
        if (m_context.GetDownloadStream() == nullptr)
            m_opener.Open(event.GetString());
        break;
    case NotifyCloseMain:
    case NotifyPollMain:
        if (!m_mainRuns)
            m_context.SetMainClosed();
        break;
    case NotifyRestart: m_restarted = true; break;
    }
}

void BenchWindow::DeliverQueued()
{
    while (wxTheApp->HasPendingEvents())
        wxTheApp->ProcessPendingEvents();
    // The millisecond sleep stops an empty queue from spinning a core.
    wxMilliSleep(1);
}

void BenchWindow::RunUntilRestart()
{
    while (!m_restarted)
        DeliverQueued();
    Close();
}

void BenchWindow::RunFor(std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
        DeliverQueued();
}

void BenchWindow::Close()
{
    m_opener.Cancel();
    m_context.StopAllWorkers();
}
