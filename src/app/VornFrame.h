#ifndef RAVELTO_APP_VORNFRAME_H
#define RAVELTO_APP_VORNFRAME_H

#include "skin/SkinSimpleFrame.h"
#include "update/DownloadOpener.h"
#include "update/UpdateContext.h"

class wxSkinButton;
class wxSkinGauge;
class wxSkinStaticText;

// The updater's only window: one button that starts the update, a gauge and
// a line of text. Once the check has started a worker, the window is the
// worker's hands on the GUI thread: it turns the worker's notifications into
// label and gauge changes, opens each file's download, asks the main program
// to quit and finally starts it again and closes.
class VornFrame : public wxSkinSimpleFrame
{
public:
    explicit VornFrame(const wxString& title);
    virtual ~VornFrame();

    virtual void OnUpdateButton(wxCommandEvent& event);
    void OnUpdateNotify(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    // Gives the label the colour of the body behind it, so that its text
    // blends into the window once the skin is applied.
    void MatchLabelToBody();

    wxSkinButton* GetButton() const { return m_button; }
    wxSkinGauge* GetGauge() const { return m_gauge; }
    wxSkinStaticText* GetFileLabel() const { return m_fileLabel; }
    UpdateContext& GetContext() { return m_context; }

private:
    // Hands the worker the download of a planned file, unless it already
    // holds one or its open is under way; when the download cannot be opened
    // the worker asks again.
    void OpenDownloadStream(const wxString& name);
    // Looks for the running main program: asks it to quit when asked to,
    // and tells the worker once it is gone.
    void WatchMainProgram(bool askToQuit);
    void StartMainProgram();
    void ShowMessage(const wxString& text);

    wxSkinButton* m_button;
    UpdateContext m_context;
    wxSkinStaticText* m_fileLabel;
    wxSkinGauge* m_gauge;
    DownloadOpener m_opener;
    // The main program was asked to quit and not yet started again.
    bool m_mainStopped;

    wxDECLARE_EVENT_TABLE();
};

// The skin names the updater registers its window, button and gauge under.
extern const wxString UpdaterFrameSkin;
extern const wxString UpdaterButtonSkin;
extern const wxString UpdaterGaugeSkin;

// Has the skin manager decode the images of the window's skins while the
// window is built; called between loading the package and building it.
void DecodeUpdaterSkinsAhead();

// Hands the window the skin the skin manager holds, lets the manager go and
// fits the text line to the skinned body: how the updater's start-up skins
// its window, and how a preview for skin authors draws it.
void SkinUpdaterWindow(VornFrame* frame);

// The main program's executable, in the program folder.
extern const wxString MainProgramName;
wxString MainProgramPath();

#endif
