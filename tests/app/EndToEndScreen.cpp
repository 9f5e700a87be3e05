/*
 * Drives the X server through outside tools. xdotool finds, measures, focuses and clicks windows,
 * xprop reads window properties, and the screenshot helper saves one window as a PNG file. Each
 * tool runs as a ChildProcess whose output lines are parsed. The shipped skin's skin.xml and
 * images are read from its sources, so tests know where controls lie and how they look. ShareShown
 * and InkExtent then compare captured pixels with those images within ColourTolerance.
 */
#include "EndToEndScreen.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/xml/xml.h>

#include <cstdlib>
#include <sstream>

namespace
{
// The largest difference per channel, out of 255, that still counts as the same colour.
const int ColourTolerance = 8;

// The output lines of a program run to its end.
std::vector<std::string> OutputOf(const std::vector<std::string>& argv)
{
    ChildProcess process(argv);
    std::vector<std::string> lines;
    // An empty line ends the reading just as the end of output does.
    for (std::string line = process.ReadLine(); !line.empty(); line = process.ReadLine())
        lines.push_back(line);
    process.Wait();
    return lines;
}

std::vector<std::string> Xdotool(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"/usr/bin/env", "xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return OutputOf(argv);
}

bool XdotoolSucceeds(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"/usr/bin/env", "xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Only the exit status matters here; the output is not read.
    return RunProgram(argv) == 0;
}

// One property of a window as xprop prints it; empty when it has none.
std::string WindowProperty(WindowId window, const std::string& property)
{
    const std::vector<std::string> lines = OutputOf({"/usr/bin/env", "xprop", "-id", std::to_string(window), property});
    // xprop prints one line per requested property, so the first line is the whole answer.
    return lines.empty() ? std::string() : lines.front();
}

// The NAME=NUMBER lines that xdotool prints with --shell.
std::map<std::string, long> ShellValues(const std::vector<std::string>& arguments)
{
    std::map<std::string, long> values;
    for (const std::string& line : Xdotool(arguments))
    {
        const std::string::size_type equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = std::strtol(line.c_str() + equals + 1, nullptr, 10);
    }
    return values;
}

wxRect ParseRect(const wxString& position, const wxString& size)
{
    long x = 0, y = 0, width = 0, height = 0;
    // Both texts have the form "A,B". Position "402,9" and size "30,26" give (402,9,30,26); any
    // part that is not a number gives an empty rect.
    if (!position.BeforeFirst(',').ToLong(&x) || !position.AfterFirst(',').ToLong(&y) ||
        !size.BeforeFirst(',').ToLong(&width) || !size.AfterFirst(',').ToLong(&height))
        return wxRect();
    return wxRect(x, y, width, height);
}

wxString SkinSource(const wxString& relative)
{
    return wxString::FromUTF8(RAVELTO_SKIN_SOURCE) + "/" + relative;
}

wxImage SkinImage(const wxString& relative)
{
    wxImage image(SkinSource(relative), wxBITMAP_TYPE_PNG);
    // EXPECT rather than ASSERT, so the test fails but the caller still gets the image, which is
    // not OK.
    EXPECT_TRUE(image.IsOk()) << relative;
    return image;
}

const wxXmlNode* Child(const wxXmlNode* parent, const wxString& name)
{
    // A null parent yields null, so calls can be chained without checking the inner result.
    for (const wxXmlNode* child = parent ? parent->GetChildren() : nullptr; child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    }
    return nullptr;
}

bool Close(unsigned char a, unsigned char b)
{
    // With the tolerance of 8, 100 and 108 count as close; 100 and 109 do not.
    return std::abs(int(a) - int(b)) <= ColourTolerance;
}

bool SamePixel(const wxImage& a, int ax, int ay, const wxImage& b, int bx, int by)
{
    return Close(a.GetRed(ax, ay), b.GetRed(bx, by)) && Close(a.GetGreen(ax, ay), b.GetGreen(bx, by)) &&
           Close(a.GetBlue(ax, ay), b.GetBlue(bx, by));
}

bool Inside(const wxImage& image, const wxRect& where)
{
    // The image's rect starts at the origin; the whole area must lie within it.
    return wxRect(image.GetSize()).Contains(where);
}
} // namespace

std::vector<WindowId> ShownWindows(pid_t pid, const std::string& titleRegex)
{
    // --all makes every condition hold together; --onlyvisible keeps mapped windows only. Each
    // output line is one decimal window id.
    std::vector<std::string> arguments = {"search", "--all", "--onlyvisible", "--pid", std::to_string(pid)};
    if (!titleRegex.empty())
        arguments.insert(arguments.end(), {"--name", titleRegex});
    std::vector<WindowId> windows;
    for (const std::string& line : Xdotool(arguments))
        windows.push_back(std::strtoul(line.c_str(), nullptr, 10));
    return windows;
}

std::string WindowTitle(WindowId window)
{
    // _NET_WM_NAME(UTF8_STRING) = "TITLE"
    const std::string line = WindowProperty(window, "_NET_WM_NAME");
    const std::string::size_type first = line.find('"'), last = line.rfind('"');
    // The title runs from the first quote to the last, so quotes inside it are kept. With no
    // quote, both positions are npos, and the title is empty.
    return first < last ? line.substr(first + 1, last - first - 1) : std::string();
}

bool IsDialog(WindowId window)
{
    // A substring test, since the property line can list several types.
    return WindowProperty(window, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos;
}

wxRect WindowGeometry(WindowId window)
{
    std::map<std::string, long> values = ShellValues({"getwindowgeometry", "--shell", std::to_string(window)});
    // Only X and WIDTH are checked. A missing Y or HEIGHT reads 0, because operator[] inserts a
    // zero.
    if (values.count("X") == 0 || values.count("WIDTH") == 0)
        return wxRect();
    return wxRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

bool ClickAt(const wxPoint& screenPoint)
{
    std::map<std::string, long> pointer = ShellValues({"getmouselocation", "--shell"});
    // Waiting for a move that does not happen would take xdotool's whole
    // time-out: the pointer often rests there from the previous click.
    if (pointer["X"] == screenPoint.x && pointer["Y"] == screenPoint.y)
        return XdotoolSucceeds({"click", "1"});
    // --sync makes the click wait until the pointer has arrived.
    return XdotoolSucceeds(
        {"mousemove", "--sync", std::to_string(screenPoint.x), std::to_string(screenPoint.y), "click", "1"});
}

bool PressReturn(WindowId window)
{
    // Keys sent to a window rather than typed are ignored by the toolkit.
    return XdotoolSucceeds({"windowfocus", "--sync", std::to_string(window), "key", "Return"});
}

wxImage CaptureWindow(WindowId window)
{
    TempDir folder;
    const wxString file = folder.Sub("window.png");
    // A nonzero exit of the screenshot tool gives an image that is not OK; otherwise the saved PNG
    // is loaded back.
    if (RunProgram({RAVELTO_SCREENSHOT, file.utf8_string(), std::to_string(window)}) != 0)
        return wxImage();
    return wxImage(file, wxBITMAP_TYPE_PNG);
}

SkinnedControl ShippedSkinControl(const wxString& group, const wxString& name)
{
    SkinnedControl control;
    wxXmlDocument skin;
    if (!skin.Load(SkinSource("skin.xml")))
    {
        ADD_FAILURE() << "the skin's skin.xml does not load";
        return control;
    }
    // Group and entry are each the first element child of that name.
    const wxXmlNode* entry = Child(Child(skin.GetRoot(), group), name);
    if (entry == nullptr)
    {
        ADD_FAILURE() << "skin.xml has no " << group << "/" << name;
        return control;
    }
    control.rect = ParseRect(entry->GetAttribute("pos"), entry->GetAttribute("size"));
    EXPECT_FALSE(control.rect.IsEmpty()) << name << " has no place in skin.xml";
    // Every attribute whose value ends in ".png" is loaded under its attribute name, so callers
    // can accept any of the control's state images.
    for (const wxXmlAttribute* attribute = entry->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        if (attribute->GetValue().EndsWith(".png"))
            control.images[attribute->GetName()] = SkinImage(attribute->GetValue());
    }
    return control;
}

wxImage ShippedFrameBody()
{
    wxXmlDocument skin;
    // The first SimpleFrame under the root; its "skin" attribute names the body image.
    const wxXmlNode* frame = skin.Load(SkinSource("skin.xml")) ? Child(skin.GetRoot(), "SimpleFrame") : nullptr;
    if (frame == nullptr)
    {
        ADD_FAILURE() << "skin.xml has no SimpleFrame";
        return wxImage();
    }
    return SkinImage(frame->GetAttribute("skin"));
}

double ShareShown(const wxImage& screen, const wxRect& where, const wxImage& expected)
{
    // `expected` must be exactly the area's size. A size mismatch or an area off the screen gives
    // 0, not a partial score. For a 30×26 area with 702 of 780 pixels close, the share is 0.9.
    if (!screen.IsOk() || !expected.IsOk() || !Inside(screen, where) || expected.GetSize() != where.GetSize())
        return 0.0;
    int same = 0;
    for (int y = 0; y < where.height; ++y)
    {
        for (int x = 0; x < where.width; ++x)
            same += SamePixel(screen, where.x + x, where.y + y, expected, x, y);
    }
    return double(same) / (where.width * where.height);
}

int InkExtent(const wxImage& screen, const wxRect& where, const wxImage& body)
{
    if (!screen.IsOk() || !body.IsOk() || !Inside(screen, where) || !Inside(body, where))
        return 0;
    int extent = 0;
    // GetBottom and GetRight are inclusive, hence the +1. The body is read at the same coordinates
    // as the screen, so it must cover the window from its origin. A differing pixel at x = 89 in
    // an area starting at x = 50 gives 40.
    for (int y = where.y; y < where.GetBottom() + 1; ++y)
    {
        for (int x = where.x; x < where.GetRight() + 1; ++x)
        {
            if (!SamePixel(screen, x, y, body, x, y))
                extent = std::max(extent, x - where.x + 1);
        }
    }
    return extent;
}
