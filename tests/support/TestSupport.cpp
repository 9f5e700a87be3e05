/*
 * Drives toolkit events from tests and captures what code writes to the log and trace.
 * RunLoopUntil alternates delivering events and checking a condition. LogCapture makes itself the
 * active log target, and TraceCapture installs its own sink through SetTraceSink; each puts back
 * what it replaced when destroyed. Both guard their lists with a mutex, because records may arrive
 * from other threads.
 */
#include "TestSupport.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

bool RunLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // Without an active loop, as in tests without a display, only the application's pending
        // events are run.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        {
            while (loop->Pending())
                loop->Dispatch();
        }
        // The console application's own accessor: tests without a display
        // have no GUI application object to cast to. Drained while other
        // threads keep queueing, within the time-out.
        if (wxAppConsole* app = wxAppConsole::GetInstance())
        {
            do
                app->ProcessPendingEvents();
            while (app->HasPendingEvents() && std::chrono::steady_clock::now() < deadline);
        }
        // Checked after the delivery passes, so with a zero time-out an event queued before the
        // call can still make the condition true.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A short sleep between passes keeps the wait from spinning.
        wxMilliSleep(2);
    }
}

void RunLoopFor(std::chrono::milliseconds duration)
{
    // The condition is never true, so this always runs for the full duration.
    RunLoopUntil([] { return false; }, duration);
}

// SetActiveTarget and EnableLogging return the earlier settings, which are kept for the
// destructor; logging is forced on meanwhile.
LogCapture::LogCapture()
    : m_previous(wxLog::SetActiveTarget(this))
    , m_previousEnabled(wxLog::EnableLogging(true))
{
}

LogCapture::~LogCapture()
{
    // Flushing first delivers records still buffered from other threads to this capture before the
    // previous target comes back.
    wxLog::FlushActive();
    wxLog::SetActiveTarget(m_previous);
    wxLog::EnableLogging(m_previousEnabled);
}

void LogCapture::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    // Can be called from several threads, hence the lock.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.push_back({level, msg});
}

std::vector<LogCapture::Entry> LogCapture::Entries() const
{
    // The same flush, so the result includes records buffered from other threads up to this call.
    wxLog::FlushActive();
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_entries;
}

std::vector<wxString> LogCapture::Errors() const
{
    std::vector<wxString> errors;
    for (const Entry& entry : Entries())
    {
        // Lower levels are more severe (fatal error 0, error 1), so this keeps fatal errors and
        // errors.
        if (entry.level <= wxLOG_Error)
            errors.push_back(entry.text);
    }
    return errors;
}

void LogCapture::Clear()
{
    wxLog::FlushActive();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_entries.clear();
}

TraceCapture::TraceCapture()
{
    // The sink captures this, so it must be replaced before the object goes, which the destructor
    // does.
    m_previous = SetTraceSink([this](const wxString& message) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back(message);
    });
}

TraceCapture::~TraceCapture()
{
    SetTraceSink(m_previous);
}

std::vector<wxString> TraceCapture::Messages() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_messages;
}

void TraceCapture::Clear()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_messages.clear();
}
