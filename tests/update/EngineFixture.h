#ifndef RAVELTO_TESTS_UPDATE_ENGINEFIXTURE_H
#define RAVELTO_TESTS_UPDATE_ENGINEFIXTURE_H

#include <gtest/gtest.h>
#include <wx/event.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "TestSupport.h"
#include "update/Settings.h"
#include "update/Text.h"

// One notification as the window would receive it.
struct Notification
{
    int code;
    wxString text;

    bool operator==(const Notification& other) const { return code == other.code && text == other.text; }
};
void PrintTo(const Notification& notification, std::ostream* out);

// Plays the update window's part as far as notifications go: it records
// every notification delivered to it, in order.
class NotificationRecorder : public wxEvtHandler
{
public:
    std::vector<Notification> Received() const;
    // Delivers what is queued (the event loop's job in the program).
    std::vector<Notification> Deliver();

protected:
    // Called for each notification after it was recorded.
    virtual void React(const Notification&) {}

private:
    void OnNotify(wxCommandEvent& event);

    mutable std::mutex m_mutex;
    std::vector<Notification> m_received;

    wxDECLARE_EVENT_TABLE();
};

// How long a test waits for a worker to get somewhere: generous, for the
// sanitizer build on a busy machine.
const std::chrono::seconds kWorkerPatience(20);

// A temporary installation folder as ProgramFolder, with default settings
// and zero pauses; restores both afterwards.
class EngineTest : public testing::Test
{
protected:
    EngineTest();
    ~EngineTest() override;

    // ProgramFolder + "/" + relative.
    wxString InInstallation(const wxString& relative) const { return m_folder.Sub(relative); }

    TempDir m_folder;

private:
    wxString m_previousFolder;
    UpdaterSettings m_previousSettings;
};

#endif
