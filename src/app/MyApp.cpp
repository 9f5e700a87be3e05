#include "app/MyApp.h"

#include "app/VornFrame.h"
#include "skin/SkinManager.h"
#include "update/ProgramFolder.h"
#include "update/Settings.h"
#include "platform/InstanceLock.h"
#include "platform/Trace.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <pango/pangocairo.h>

#include <cstdio>

namespace
{
// No toolkit assert may stop a user at a debug dialog, whatever the build:
// it is written to the traces and to standard error, and the program goes on.
void TraceAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    const wxString text = wxString::Format("Toolkit assert at %s:%d in %s: %s %s", file, line, func, cond, msg);
    WriteTrace(text);
    std::fprintf(stderr, "%s\n", text.utf8_str().data());
}
} // namespace

MyApp::MyApp()
{
    wxSetAssertHandler(TraceAssert);
}

MyApp::~MyApp() = default;

wxString ExecutableFolder()
{
    // The executable's own path, not the first command-line element: started
    // through the search path, that element holds no folder at all.
    wxFileName executable(wxStandardPaths::Get().GetExecutablePath());
    executable.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
    return executable.GetPath(wxPATH_GET_VOLUME);
}

bool MyApp::OnInit()
{
    // The window's texts are the process's first use of fonts, and the font
    // map reads the font configuration on a thread of its own from the
    // moment it exists. Made first, that reading runs beside the building of
    // the window instead of holding up the first label. (Made before the
    // toolkit starts, it only slowed the toolkit's start by as much.)
    pango_cairo_font_map_get_default();
    const wxString lockName = wxString::Format("MyApp-%s", wxGetUserId());
    m_instanceLock = std::make_unique<InstanceLock>(lockName);
    if (m_instanceLock->IsAnotherRunning())
        return false;

    wxInitAllImageHandlers();

    m_programFolder = ExecutableFolder();
    ProgramFolder = m_programFolder;
    InstallUpdaterSettings(ReadUpdaterSettings());

    const wxString sep = wxFileName::GetPathSeparator();
    const wxString skinPackagePath = ProgramFolder + sep + "skinfiles" + sep + "update_skin.zip";
    if (!SkinManager::Get()->LoadSkin(skinPackagePath))
    {
        wxMessageBox("Missing skin file or skin file is broken...", "Message", wxOK | wxCENTRE);
        return false;
    }
    // The frame takes the toolkit a good while to build; the images are
    // decoded meanwhile, on the other core.
    DecodeUpdaterSkinsAhead();

    VornFrame* frame = new VornFrame(L"Ravelto升级程序");
    SkinUpdaterWindow(frame);
    // Shown once, as it stays: shown before its skin, the window would be
    // mapped bare, hidden while skinned and mapped again.
    frame->Show(true);
    return true;
}
