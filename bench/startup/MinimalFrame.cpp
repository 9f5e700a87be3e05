// The yardstick for the updater's start-up: the least a toolkit program does
// to put a frame on the screen. Nothing may be added here, or the comparison
// stops meaning anything.
#include <wx/app.h>
#include <wx/frame.h>

class MinimalFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Minimal frame");
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(MinimalFrameApp);
