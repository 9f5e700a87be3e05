/*
 * Declares the demonstration window, which keeps its version for the quit message and a timer that
 * polls the quit flag.
 */
#ifndef RAVELTO_SAMPLE_SAMPLEFRAME_H
#define RAVELTO_SAMPLE_SAMPLEFRAME_H

#include <wx/frame.h>
#include <wx/timer.h>

class SampleFrame : public wxFrame
{
public:
    explicit SampleFrame(const wxString& version);

private:
    void OnSignalTimer(wxTimerEvent& event);

    wxString m_version;
    wxTimer m_signalTimer;

    wxDECLARE_EVENT_TABLE();
};

#endif
