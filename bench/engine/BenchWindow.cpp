#include "BenchWindow.h"

#include "update/HttpInputStream.h"

#include <wx/app.h>
#include <wx/utils.h>

wxBEGIN_EVENT_TABLE(BenchWindow, wxEvtHandler)
    EVT_MENU(ID_UPDATE_NOTIFY, BenchWindow::OnNotify)
wxEND_EVENT_TABLE()

BenchWindow::BenchWindow(UpdateContext& context)
    : m_context(context)
    , m_restarted(false)
{
    context.SetWindow(this);
}

void BenchWindow::OnNotify(wxCommandEvent& event)
{
    switch (event.GetInt())
    {
    case NotifyOpenDownload:
        if (m_context.GetDownloadStream() == nullptr)
        {
            HttpInputStream* stream = HttpInputStream::Open(m_context.GetDownloadUrl(event.GetString()));
            if (stream != nullptr && !m_context.SetDownloadStream(stream))
                delete stream;
        }
        break;
    case NotifyCloseMain:
    case NotifyPollMain:
        m_context.SetMainClosed();
        break;
    case NotifyRestart:
        m_restarted = true;
        break;
    }
}

void BenchWindow::RunUntilRestart()
{
    while (!m_restarted)
    {
        while (wxTheApp->HasPendingEvents())
            wxTheApp->ProcessPendingEvents();
        wxMilliSleep(1);
    }
    m_context.StopAllWorkers();
}
