/*
 * A demonstration GUI program that installs the SIGTERM flag, reads the version, opens its window
 * and prints one line with the version and process id, flushed so that a reader on a pipe sees it
 * at once.
 */
#include "QuitOnSignal.h"
#include "SampleFrame.h"
#include "Version.h"

#include <wx/app.h>
#include <wx/stdpaths.h>

#include <cstdio>
#include <unistd.h>

class SampleApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (!InstallQuitOnSignal())
            return false;
        const wxString version = ReadVersion(argv.GetArguments(), wxStandardPaths::Get().GetExecutablePath());
        SampleFrame* frame = new SampleFrame(version);
        frame->Show(true);
        std::printf("Ravelto.exe %s running, pid %ld\n", static_cast<const char*>(version.utf8_str()),
                    static_cast<long>(getpid()));
        std::fflush(stdout);
        return true;
    }
};

wxIMPLEMENT_APP(SampleApp);
