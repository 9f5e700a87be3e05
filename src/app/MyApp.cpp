#include "app/MyApp.h"

#include "app/VornFrame.h"
#include "skin/SkinGauge.h"
#include "skin/SkinManager.h"
#include "skin/SkinStaticText.h"
#include "skin/SkinButton.h"
#include "update/ProgramFolder.h"
#include "update/Settings.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

MyApp::MyApp() = default;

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
    const wxString lockName = wxString::Format("MyApp-%s", wxGetUserId());
    m_instanceChecker = std::make_unique<wxSingleInstanceChecker>(lockName);
    if (m_instanceChecker->IsAnotherRunning())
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

    VornFrame* frame = new VornFrame(L"Ravelto升级程序");

    SkinManager* skins = SkinManager::Get();
    skins->AssignSkin("PlayerFrame", frame);
    skins->AssignSkin("button_up", frame->GetButton());
    skins->AssignSkin("label_gauge", frame->GetGauge());
    skins->ApplySkins();
    SkinManager::Destroy();

    frame->MatchLabelToBody();
    frame->GetFileLabel()->SetLabel(L"文件名称");
    // Shown once, as it stays: shown before its skin, the window would be
    // mapped bare, hidden while skinned and mapped again.
    frame->Show(true);
    return true;
}
