/*
 * Collects check findings as formatted lines and counts errors, and captures toolkit log messages
 * while a LogCollector lives.
 */
#include "Findings.h"

void Findings::Error(const wxString& file, const TextPlace& place, const wxString& text)
{
    Add("error", file, place, text);
    // Only errors count toward HasErrors; warnings are printed but never fail the check.
    ++m_errors;
}

void Findings::Warning(const wxString& file, const TextPlace& place, const wxString& text)
{
    Add("warning", file, place, text);
}

void Findings::Add(const char* severity, const wxString& file, const TextPlace& place, const wxString& text)
{
    wxString where = file;
    if (place.line > 0)
        where << ":" << place.line;
    if (place.line > 0 && place.column > 0)
        where << ":" << place.column;
    m_lines.push_back(wxString::Format("%s: %s: %s", severity, where, text));
}

void Findings::Print(std::FILE* out) const
{
    for (const wxString& line : m_lines)
        std::fprintf(out, "%s\n", static_cast<const char*>(line.utf8_str()));
}

// Members initialise in declaration order, so the previous target is swapped out before logging is
// enabled; the destructor puts both back.
LogCollector::LogCollector()
    : m_previous(wxLog::SetActiveTarget(this))
    , m_wasEnabled(wxLog::EnableLogging(true))
{
}

LogCollector::~LogCollector()
{
    wxLog::SetActiveTarget(m_previous);
    wxLog::EnableLogging(m_wasEnabled);
}

void LogCollector::DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&)
{
    // Levels at or below wxLOG_Warning are fatal errors, errors and warnings.
    if (level <= wxLOG_Warning)
        m_messages.push_back(msg);
}
