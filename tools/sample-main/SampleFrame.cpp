/*
 * A small window that shows the version in three centred lines and polls the SIGTERM flag on a
 * timer, then closes itself from the GUI thread once the flag is set.
 */
#include "SampleFrame.h"
#include "QuitOnSignal.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>
#include <unistd.h>

namespace
{
const int ID_SIGNAL_TIMER = wxID_HIGHEST + 1;
const int SignalPollMilliseconds = 100;

wxStaticText* AddLine(wxWindow* parent, wxSizer* sizer, const wxString& text, int pointSize, bool bold)
{
    wxStaticText* line = new wxStaticText(parent, wxID_ANY, text);
    wxFont font = line->GetFont();
    font.SetPointSize(pointSize);
    if (bold)
        font.MakeBold();
    line->SetFont(font);
    // Each line is centred across with 10 pixels above it, and the stretch spacers added before
    // and after the lines centre the whole group vertically.
    sizer->Add(line, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 10);
    return line;
}
}

wxBEGIN_EVENT_TABLE(SampleFrame, wxFrame)
    EVT_TIMER(ID_SIGNAL_TIMER, SampleFrame::OnSignalTimer)
wxEND_EVENT_TABLE()

SampleFrame::SampleFrame(const wxString& version)
    : wxFrame(nullptr, wxID_ANY, "Ravelto " + version, wxDefaultPosition, wxSize(360, 200))
    , m_version(version)
    , m_signalTimer(this, ID_SIGNAL_TIMER)
{
    wxPanel* panel = new wxPanel(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddStretchSpacer();
    AddLine(panel, sizer, L"Ravelto 铃声", 18, true);
    AddLine(panel, sizer, L"版本 " + version, 13, false);
    AddLine(panel, sizer, L"演示用的主程序", 9, false);
    sizer->AddStretchSpacer();
    panel->SetSizer(sizer);

    // Polling every 100 ms means a SIGTERM takes effect within about one tick.
    m_signalTimer.Start(SignalPollMilliseconds);
}

void SampleFrame::OnSignalTimer(wxTimerEvent&)
{
    if (!QuitRequested())
        return;
    // The timer is stopped first so that no further tick repeats the message. The line is flushed
    // before Close(true), which forces the window to close.
    m_signalTimer.Stop();
    std::printf("Ravelto.exe %s quitting on SIGTERM, pid %ld\n", static_cast<const char*>(m_version.utf8_str()),
                static_cast<long>(getpid()));
    std::fflush(stdout);
    Close(true);
}
