#ifndef RAVELTO_APP_MYAPP_H
#define RAVELTO_APP_MYAPP_H

#include <wx/app.h>

#include <memory>

class InstanceLock;

// Start-up: one updater per login user, the program folder, the skin, the
// update window. Everything after that is the event loop's.
class MyApp : public wxApp
{
public:
    MyApp();
    virtual ~MyApp();

    bool OnInit() override;

private:
    wxString m_programFolder;
    // Held for the whole process: it is the lock.
    std::unique_ptr<InstanceLock> m_instanceLock;
};

// The folder of the running executable, absolute, without a trailing
// separator.
wxString ExecutableFolder();

#endif
