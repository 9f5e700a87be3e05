#include "UpdateContext.h"

#include <algorithm>

UpdateContext::UpdateContext()
    : m_hasRemovals(false)
    , m_allDone(0, 0)
    , m_waitingForAll(false)
    , m_window(nullptr)
    , m_mainClosed(false)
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
    wxCommandEvent event(wxEVT_MENU, ID_UPDATE_NOTIFY);
    event.SetInt(code);
    event.SetString(text);
    m_window->AddPendingEvent(event);
}

bool UpdateContext::SetDownloadStream(wxInputStream* stream)
{
    wxCriticalSectionLocker locker(m_lock);
    if (stream == nullptr)
    {
        m_downloadStream.reset();
        return true;
    }
    if (m_downloadStream)
        return false;
    m_downloadStream.reset(stream);
    return true;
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

void UpdateContext::StopAllWorkers()
{
    {
        wxCriticalSectionLocker locker(m_lock);
        if (m_workers.empty())
            return;
        m_waitingForAll = true;
        // Asked under the lock: a worker leaves the list under the same lock
        // before its object goes, so every pointer here is still alive. The
        // toolkit does not wait for a detached thread to end; the last
        // worker to leave posts m_allDone for that.
        for (wxThread* worker : m_workers)
            worker->Delete();
    }
    m_allDone.Wait();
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
    if (m_workers.empty() && m_waitingForAll)
    {
        m_waitingForAll = false;
        m_allDone.Post();
    }
}

size_t UpdateContext::CountWorkers()
{
    wxCriticalSectionLocker locker(m_lock);
    return m_workers.size();
}
