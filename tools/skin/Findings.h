#ifndef RAVELTO_SKINTOOL_FINDINGS_H
#define RAVELTO_SKINTOOL_FINDINGS_H

#include <wx/log.h>
#include <wx/string.h>

#include <cstdio>
#include <vector>

#include "PackageFiles.h"

// What `check` found, one line each: "error: FILE:LINE:COLUMN: text", the
// place as far as it is known.
class Findings
{
public:
    void Error(const wxString& file, const TextPlace& place, const wxString& text);
    void Warning(const wxString& file, const TextPlace& place, const wxString& text);

    bool HasErrors() const { return m_errors > 0; }
    const std::vector<wxString>& Lines() const { return m_lines; }
    void Print(std::FILE* out) const;

private:
    void Add(const char* severity, const wxString& file, const TextPlace& place, const wxString& text);

    std::vector<wxString> m_lines;
    int m_errors = 0;
};

// Collects what the toolkit logs while alive, errors and warnings only;
// the previous log target comes back afterwards.
class LogCollector : public wxLog
{
public:
    LogCollector();
    ~LogCollector() override;
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    const std::vector<wxString>& Messages() const { return m_messages; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    std::vector<wxString> m_messages;
    wxLog* m_previous;
    bool m_wasEnabled;
};

#endif
