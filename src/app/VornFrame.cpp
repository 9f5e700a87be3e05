#include "app/VornFrame.h"

#include "platform/Process.h"
#include "skin/SkinButton.h"
#include "skin/SkinGauge.h"
#include "skin/SkinManager.h"
#include "skin/SkinStaticText.h"
#include "update/AnswerVerification.h"
#include "update/HttpInputStream.h"
#include "update/ProgramFolder.h"
#include "update/Settings.h"
#include "update/VersionStore.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

const wxString MainProgramName = "Ravelto.exe";
const wxString UpdaterFrameSkin = "PlayerFrame";
const wxString UpdaterButtonSkin = "button_up";
const wxString UpdaterGaugeSkin = "label_gauge";

wxString MainProgramPath()
{
    return ProgramFolder + wxFileName::GetPathSeparator() + MainProgramName;
}

wxBEGIN_EVENT_TABLE(VornFrame, wxSkinSimpleFrame)
    EVT_MENU(ID_UPDATE_NOTIFY, VornFrame::OnUpdateNotify)
    EVT_CLOSE(VornFrame::OnClose)
wxEND_EVENT_TABLE()

VornFrame::VornFrame(const wxString& title)
    : wxSkinSimpleFrame(title, "wxSkinSimpleFrame")
    , m_button(nullptr)
    , m_opener(m_context)
    , m_mainStopped(false)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_context.SetWindow(this);
    m_fileLabel = new wxSkinStaticText(this, L"文件名称", wxPoint(50, 130), "wxSkinStaticText");
    m_gauge = new wxSkinGauge(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, "wxSkinGauge");
    m_button = new wxSkinButton(this, 0, wxEmptyString, wxDefaultPosition, wxDefaultSize, "wxSkinButton");
    SetClientSizer(sizer);
    Layout();
    m_button->Bind(wxEVT_BUTTON, &VornFrame::OnUpdateButton, this);
}

VornFrame::~VornFrame()
{
    m_button->Unbind(wxEVT_BUTTON, &VornFrame::OnUpdateButton, this);
    // The context stops its workers as it goes; do it while the window, which
    // they post to, is still whole.
    m_context.StopAllWorkers();
}

void VornFrame::MatchLabelToBody()
{
    const wxImage& body = GetBodyScaled();
    const wxPoint at = m_fileLabel->GetPosition();
    if (!body.IsOk() || !wxRect(body.GetSize()).Contains(at))
        return;
    m_fileLabel->SetBackgroundColour(
        wxColour(body.GetRed(at.x, at.y), body.GetGreen(at.x, at.y), body.GetBlue(at.x, at.y)));
}

void DecodeUpdaterSkinsAhead()
{
    SkinManager::Get()->DecodeAhead({UpdaterFrameSkin, UpdaterButtonSkin, UpdaterGaugeSkin});
}

void SkinUpdaterWindow(VornFrame* frame)
{
    SkinManager* skins = SkinManager::Get();
    skins->AssignSkin(UpdaterFrameSkin, frame);
    skins->AssignSkin(UpdaterButtonSkin, frame->GetButton());
    skins->AssignSkin(UpdaterGaugeSkin, frame->GetGauge());
    skins->ApplySkins();
    SkinManager::Destroy();

    frame->MatchLabelToBody();
    frame->GetFileLabel()->SetLabel(L"文件名称");
}

void VornFrame::ShowMessage(const wxString& text)
{
    wxMessageBox(text, "Message", wxOK | wxCENTRE);
}

void VornFrame::OnUpdateButton(wxCommandEvent&)
{
    m_button->Show(false);
    const wxString version = ReadLocalVersion();
    wxString url;
    if (!BuildRequestUrl(version, url))
    {
        ShowMessage(L"未配置更新服务器");
        m_button->Show(true);
        return;
    }

    const wxString body = FetchUrlText(url);
    if (body == "-1")
    {
        ShowMessage(L"网络连接错误");
        return;
    }
    // Nothing of the answer counts before its signature holds: a forged "0"
    // would freeze updates as surely as forged hashes would install a
    // stranger's files.
    if (!IsAnswerAuthentic(version, body))
    {
        ShowMessage(L"更新数据签名无效");
        m_button->Show(true);
        return;
    }
    if (body == "0")
    {
        m_context.PostNotification(100, L"已是最新版本 不需要更新");
        return;
    }

    AnswerOutcome outcome = AnswerNotJson;
    if (!m_context.CheckUpdate(body, &outcome))
    {
        m_button->Show(true);
        return;
    }
    if (outcome == AnswerNotJson)
    {
        // Nothing was started: say so and let the user try again later.
        ShowMessage(L"更新数据无效");
        m_button->Show(true);
    }
}

void VornFrame::OnUpdateNotify(wxCommandEvent& event)
{
    const int code = event.GetInt();
    const wxString text = event.GetString();
    const bool keepLabel = text == NOTIFY_KEEP_LABEL;

    switch (code)
    {
    case NotifyChecking:
        if (!keepLabel)
            m_fileLabel->SetLabel(L"正在检查" + text);
        break;
    case NotifyResetGauge: m_gauge->SetValue(0); break;
    case NotifyOpenDownload:
        m_fileLabel->SetLabel(L"正在下载" + text);
        OpenDownloadStream(text);
        break;
    case NotifyFileName:
        m_fileLabel->SetLabel(L"文件名称" + text);
        m_gauge->SetValue(0);
        break;
    case NotifyCloseMain:
        m_fileLabel->SetLabel(text);
        WatchMainProgram(true);
        break;
    case NotifyRestart:
        // Said plainly before the main program starts on a partly updated
        // installation; the next run finishes the job.
        if (m_context.HasRunFailed())
            ShowMessage(L"部分文件更新失败");
        StartMainProgram();
        Close();
        break;
    case NotifyPollMain: WatchMainProgram(false); break;
    default:
        m_gauge->SetValue(code);
        if (!keepLabel)
            m_fileLabel->SetLabel(text);
        break;
    }
}

void VornFrame::OpenDownloadStream(const wxString& name)
{
    if (m_context.GetDownloadStream() == nullptr)
        m_opener.Open(name);
}

void VornFrame::WatchMainProgram(bool askToQuit)
{
    if (askToQuit)
        m_mainStopped = true;
    const ProcessId id = FindProcessByPath(MainProgramPath());
    if (id == 0)
        m_context.SetMainClosed();
    else if (askToQuit)
        RequestProcessQuit(id);
}

void VornFrame::StartMainProgram()
{
    // One argument vector, never a command line: a folder with blanks in its
    // name still names this one file.
    m_mainStopped = false;
    const wxString path = MainProgramPath();
    const wchar_t* argv[] = {path.wc_str(), nullptr};
    wxExecuteEnv env;
    env.cwd = ProgramFolder;
    wxExecute(argv, wxEXEC_ASYNC, nullptr, &env);
}

void VornFrame::OnClose(wxCloseEvent& event)
{
    // A worker still running must end before the window (and the context it
    // works on) goes; it stops within moments, in any step, and records
    // nothing. Each file is whole, old or new, so the user gets their
    // program back at once; the next run finishes the update.
    m_opener.Cancel();
    m_context.StopAllWorkers();
    if (m_mainStopped && FindProcessByPath(MainProgramPath()) == 0)
        StartMainProgram();
    event.Skip();
}
