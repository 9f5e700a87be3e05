// ravelto-skin: for the people who make skins.
//   ravelto-skin check PACKAGE [--for-updater]
//   ravelto-skin preview PACKAGE OUT.png [--state normal|over|pressed|disabled]
//                        [--label TEXT] [--gauge PERCENT] [--sheet SHEET.png]
//   ravelto-skin preview PACKAGE OUT.png --frame NAME
// PACKAGE is a zip package, a folder holding skin.xml, or a skin.xml.
// Without DISPLAY, the tool runs its own Xvfb.
#include "PrivateDisplay.h"
#include "SkinCheck.h"
#include "SkinPreview.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int UsageStatus = 2;

int Usage()
{
    std::fprintf(stderr, "usage: ravelto-skin check PACKAGE [--for-updater]\n"
                         "       ravelto-skin preview PACKAGE OUT.png [--state normal|over|pressed|disabled]\n"
                         "                            [--label TEXT] [--gauge PERCENT] [--sheet SHEET.png]\n"
                         "       ravelto-skin preview PACKAGE OUT.png --frame NAME\n");
    return UsageStatus;
}

int RunCheck(const std::vector<std::string>& args)
{
    bool forUpdater = false;
    std::string package;
    for (const std::string& arg : args)
    {
        if (arg == "--for-updater")
            forUpdater = true;
        else if (package.empty() && arg.rfind("--", 0) != 0)
            package = arg;
        else
            return Usage();
    }
    if (package.empty())
        return Usage();
    Findings findings;
    CheckSkin(wxString::FromUTF8(package), forUpdater, findings);
    findings.Print(stdout);
    return findings.HasErrors() ? 1 : 0;
}

bool ReadPercent(const std::string& text, int& percent)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 0 || value > 100)
        return false;
    percent = static_cast<int>(value);
    return true;
}

bool ReadPreviewArguments(const std::vector<std::string>& args, PreviewRequest& request)
{
    std::vector<std::string> places;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0)
        {
            places.push_back(arg);
            continue;
        }
        if (i + 1 == args.size())
            return false;
        const wxString value = wxString::FromUTF8(args[++i]);
        if (arg == "--state" && IsButtonState(value))
            request.state = value;
        else if (arg == "--label")
        {
            request.label = value;
            request.hasLabel = true;
        }
        else if (arg == "--gauge" && ReadPercent(args[i], request.gauge))
            continue;
        else if (arg == "--sheet")
            request.sheet = value;
        else if (arg == "--frame")
            request.frame = value;
        else
            return false;
    }
    if (places.size() != 2)
        return false;
    request.package = wxString::FromUTF8(places[0]);
    request.out = wxString::FromUTF8(places[1]);
    return true;
}

int RunPreview(const PreviewRequest& request)
{
    wxString error;
    if (DrawPreview(request, error))
        return 0;
    std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(request.package.utf8_str()),
                 static_cast<const char*>(error.utf8_str()));
    return 1;
}

// The skin kit's frames, fonts and images need the toolkit's GUI part, and
// so an X server.
class GuiSession
{
public:
    GuiSession(int& argc, char** argv)
    {
        std::string problem;
        if (!m_display.StartIfNeeded(problem))
        {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return;
        }
        wxApp::SetInstance(new wxApp);
        m_started = wxEntryStart(argc, argv);
        if (!m_started)
        {
            std::fprintf(stderr, "cannot open the X display\n");
            return;
        }
        // A command-line tool: what the toolkit logs goes to the error
        // output, never into a message box that would wait for a click.
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }
    ~GuiSession()
    {
        if (m_started)
            wxEntryCleanup();
    }
    bool IsOk() const { return m_started; }

private:
    PrivateDisplay m_display;
    bool m_started = false;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    PreviewRequest preview;
    if (command != "check" && !(command == "preview" && ReadPreviewArguments(args, preview)))
        return Usage();
    int toolkitArgc = 1;
    GuiSession session(toolkitArgc, argv);
    if (!session.IsOk())
        return 1;
    if (command == "check")
        return RunCheck(args);
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    return RunPreview(preview);
}
