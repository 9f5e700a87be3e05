#ifndef RAVELTO_UPDATE_MYTHREAD_H
#define RAVELTO_UPDATE_MYTHREAD_H

#include "Pacing.h"

#include <wx/thread.h>

class UpdateContext;

// The worker: carries out the plan of one check. It waits until the main
// program is gone, deletes the removed files, downloads the planned ones,
// records the new version and asks for the restart, all by notifications
// to the window and by polling the context. It stops early when asked; its
// context joins and deletes it (StopAllWorkers).
class MyThread : public wxThread
{
public:
    explicit MyThread(UpdateContext* context);
    ~MyThread() override;

protected:
    void OnExit() override;
    ExitCode Entry() override;

private:
    // Each returns false when the worker was asked to stop; a pause ends
    // within 50 ms of the request.
    bool Pause(unsigned milliseconds);
    bool WaitForMainProgram();
    bool DeleteRemovedFiles(bool& failed);
    bool WaitForStream(const wxString& name);
    bool DownloadPlannedFiles(bool& failed);
    // Our temporary files that a crashed run left in the folders this plan
    // touches; they are never anyone else's.
    void RemoveLeftovers();

    UpdateContext* m_context;
    Pacing m_pacing;
    SteadyPause m_chunkPause; // after each downloaded chunk

    wxDECLARE_NO_COPY_CLASS(MyThread);
};

// Creates the worker for a context and adds it to the context's workers; it
// is not running yet. Null, after the error "Can't create thread!", when
// the system refuses the thread.
MyThread* CreateWorker(UpdateContext& context);

#endif
