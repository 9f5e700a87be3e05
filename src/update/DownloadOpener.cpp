#include "DownloadOpener.h"

#include "HttpInputStream.h"
#include "Pacing.h"
#include "UpdateContext.h"

DownloadOpener::DownloadOpener(UpdateContext& context)
    : m_context(context)
    , m_opening(false)
    , m_cancelled(false)
{
}

DownloadOpener::~DownloadOpener()
{
    Cancel();
}

bool DownloadOpener::Open(const wxString& name)
{
    if (m_opening)
        return false;
    // The last open has ended; its thread only has to be collected.
    if (m_thread.joinable())
        m_thread.join();
    m_opening = true;
    m_cancelled = false;
    m_thread = std::thread(&DownloadOpener::Run, this, m_context.GetDownloadUrl(name));
    return true;
}

void DownloadOpener::Cancel()
{
    m_cancelled = true;
    if (m_thread.joinable())
        m_thread.join();
    m_opening = false;
}

void DownloadOpener::Run(const wxString& url)
{
    const StopTest late = Deadline(GetPacing().openWaitMs);
    std::unique_ptr<HttpInputStream> stream =
        HttpInputStream::Open(url, [this, &late] { return m_cancelled || late(); });
    // A stream refused because one is still held goes with the refusal.
    if (stream && !m_cancelled)
        m_context.SetDownloadStream(std::move(stream));
    m_opening = false;
}
