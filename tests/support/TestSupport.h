#ifndef RAVELTO_TESTS_TESTSUPPORT_H
#define RAVELTO_TESTS_TESTSUPPORT_H

#include <wx/log.h>
#include <wx/string.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/Trace.h"

// Runs pending events (and, with a display, the toolkit's own events) until
// the condition holds or the time-out passes; each look at the condition
// follows a pass that delivered everything queued by then. Queued
// notifications are delivered only while this runs. Returns whether the
// condition held. A time-out of zero makes one pass.
bool RunLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the loop for a fixed time, for checks that something does NOT happen.
void RunLoopFor(std::chrono::milliseconds duration);

// Captures the toolkit's log while alive; the previous target is restored.
class LogCapture : public wxLog
{
public:
    struct Entry
    {
        wxLogLevel level;
        wxString text;
    };

    LogCapture();
    ~LogCapture() override;

    std::vector<Entry> Entries() const;
    // Only the texts of errors, in order.
    std::vector<wxString> Errors() const;
    void Clear();

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    wxLog* m_previous;
    bool m_previousEnabled;
};

// Collects trace messages while alive.
class TraceCapture
{
public:
    TraceCapture();
    ~TraceCapture();
    std::vector<wxString> Messages() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<wxString> m_messages;
    TraceSink m_previous;
};

#endif
