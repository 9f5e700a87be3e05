#include "EngineFixture.h"

#include "update/Notification.h"
#include "update/ProgramFolder.h"

#include <ostream>

void PrintTo(const Notification& notification, std::ostream* out)
{
    *out << "{" << notification.code << ", \"" << notification.text.utf8_string() << "\"}";
}

wxBEGIN_EVENT_TABLE(NotificationRecorder, wxEvtHandler)
    EVT_MENU(ID_UPDATE_NOTIFY, NotificationRecorder::OnNotify)
wxEND_EVENT_TABLE()

void NotificationRecorder::OnNotify(wxCommandEvent& event)
{
    const Notification notification{event.GetInt(), event.GetString()};
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_received.push_back(notification);
    }
    React(notification);
}

std::vector<Notification> NotificationRecorder::Received() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_received;
}

std::vector<Notification> NotificationRecorder::Deliver()
{
    RunLoopUntil([] { return true; }, std::chrono::milliseconds(0));
    return Received();
}

EngineTest::EngineTest()
    : m_previousFolder(ProgramFolder)
    , m_previousSettings(GetUpdaterSettings())
{
    ProgramFolder = m_folder.Path();
    UpdaterSettings settings;
    settings.pacing = Pacing{0, 0, 0, 0};
    InstallUpdaterSettings(settings);
}

EngineTest::~EngineTest()
{
    InstallUpdaterSettings(m_previousSettings);
    ProgramFolder = m_previousFolder;
}
