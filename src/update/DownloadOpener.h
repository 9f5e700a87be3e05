#ifndef RAVELTO_UPDATE_DOWNLOADOPENER_H
#define RAVELTO_UPDATE_DOWNLOADOPENER_H

#include <wx/string.h>

#include <atomic>
#include <thread>

class UpdateContext;

// Opens the download of a planned file for the worker without holding up
// the window: the request runs on a thread of its own, and the stream goes
// to the context once the server has answered with a successful status. An
// open that gets no status within the pacing's openWaitMs hands nothing
// over; the worker then asks again, as for any failed open.
class DownloadOpener
{
public:
    explicit DownloadOpener(UpdateContext& context);
    // Cancels an open under way.
    ~DownloadOpener();
    DownloadOpener(const DownloadOpener&) = delete;
    DownloadOpener& operator=(const DownloadOpener&) = delete;

    // Starts opening the file's URL; false, doing nothing, while an open is
    // still under way (a request repeated by a worker that waits).
    bool Open(const wxString& name);
    bool IsOpening() const { return m_opening; }
    // Gives up an open under way and returns once its thread has ended,
    // within about 100 ms.
    void Cancel();

private:
    void Run(const wxString& url);

    UpdateContext& m_context;
    std::thread m_thread;
    std::atomic<bool> m_opening;
    std::atomic<bool> m_cancelled;
};

#endif
