#include "UpdateContext.h"

#include <algorithm>

UpdateContext::UpdateContext()
    : m_hasRemovals(false)
    , m_window(nullptr)
    , m_mainClosed(false)
    , m_runFailed(false)
{
}

UpdateContext::~UpdateContext()
{
    StopAllWorkers();
}

void UpdateContext::PostNotification(int code, const wxString& text)
{
    if (m_window == nullptr)
        return;
    // Posted from the worker: the event goes over whole, and its text shares
    // no buffer with a string this thread may still touch.
    auto* event = new wxCommandEvent(wxEVT_MENU, ID_UPDATE_NOTIFY);
    event->SetInt(code);
    event->SetString(text.Clone());
    wxQueueEvent(m_window, event);
}

std::unique_ptr<wxInputStream> UpdateContext::SetDownloadStream(std::unique_ptr<wxInputStream> stream)
{
    wxCriticalSectionLocker locker(m_lock);
    if (stream && m_downloadStream)
        return stream;
    m_downloadStream = std::move(stream);
    return nullptr;
}

wxInputStream* UpdateContext::GetDownloadStream()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_downloadStream.get();
}

wxString UpdateContext::GetDownloadUrl(const wxString& name)
{
    wxCriticalSectionLocker locker(m_lock);
    return LookUp(m_plan.url, name);
}

void UpdateContext::SetMainClosed()
{
    wxCriticalSectionLocker locker(m_lock);
    m_mainClosed = true;
}

bool UpdateContext::IsMainClosed()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_mainClosed;
}

void UpdateContext::SetRunFailed(bool failed)
{
    wxCriticalSectionLocker locker(m_lock);
    m_runFailed = failed;
}

bool UpdateContext::HasRunFailed()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_runFailed;
}

void UpdateContext::StopAllWorkers()
{
    std::vector<wxThread*> workers;
    {
        wxCriticalSectionLocker locker(m_lock);
        workers = m_workers;
        workers.insert(workers.end(), m_endedWorkers.begin(), m_endedWorkers.end());
    }
    // Asks each to stop and joins it: only a joined thread has finished the
    // toolkit's own teardown, so neither the context nor the program can
    // end under a thread that is still leaving.
    for (wxThread* worker : workers)
    {
        worker->Delete();
        worker->Wait();
    }
    {
        wxCriticalSectionLocker locker(m_lock);
        m_workers.clear();
        m_endedWorkers.clear();
    }
    for (wxThread* worker : workers)
        delete worker;
}

void UpdateContext::AddWorker(wxThread* worker)
{
    wxCriticalSectionLocker locker(m_lock);
    m_workers.push_back(worker);
}

void UpdateContext::RemoveWorker(wxThread* worker)
{
    wxCriticalSectionLocker locker(m_lock);
    m_workers.erase(std::remove(m_workers.begin(), m_workers.end(), worker), m_workers.end());
    m_endedWorkers.push_back(worker);
}

size_t UpdateContext::CountWorkers()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_workers.size();
}
