/*
 * Times a child's first top-level window through the root window's substructure events. The
 * constructor opens the display, interns the atoms and selects those events on the root.
 * WaitForSettledWindow then drains the queue and claims the first mapped window whose _NET_WM_PID
 * is the child's. It pings that window after each map and returns when the ping of the latest map
 * comes back while the window is still mapped. Discard empties the queue between runs.
 */
#include "MapWatcher.h"

#include "ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>

namespace
{
// How often a wait looks whether the child has ended; map events wake the
// wait at once, so this slice never delays a measurement.
const std::chrono::milliseconds kChildCheckSlice(20);

// A window may be gone by the time its properties are read; that is an
// answer, not a reason to end the benchmark.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}
}

MapWatcher::MapWatcher()
{
    m_display = XOpenDisplay(nullptr);
    // On failure every other member stays zero, and no method but the destructor checks m_display,
    // so callers must test IsOk first.
    if (!m_display)
        return;
    // A failed read then just leaves CardinalProperty's value empty, and an empty value matches no
    // pid.
    XSetErrorHandler(IgnoreXError);
    m_root = DefaultRootWindow(m_display);
    m_wmPid = XInternAtom(m_display, "_NET_WM_PID", False);
    m_wmName = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
    XSelectInput(m_display, m_root, SubstructureNotifyMask);
    // The round trip puts the selection in force before the first child is spawned, so no early
    // map goes unseen.
    XSync(m_display, False);
}

MapWatcher::~MapWatcher()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<MapWatcher::Shown> MapWatcher::WaitForSettledWindow(ChildProcess& child,
                                                                  std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    Shown shown;
    bool mapped = false;
    for (;;)
    {
        while (XPending(m_display))
        {
            XEvent event;
            XNextEvent(m_display, &event);
            const Clock::time_point now = Clock::now();
            if (event.type == MapNotify && event.xmap.event == m_root && !event.xmap.override_redirect)
            {
                // Only one window is claimed per wait; a property read that fails gives an empty
                // value, which never equals the pid.
                if (!shown.window &&
                    CardinalProperty(event.xmap.window, m_wmPid) == static_cast<unsigned long>(child.GetPid()))
                {
                    shown.window = event.xmap.window;
                    shown.firstMap = now;
                    shown.title = Title(shown.window);
                }
                if (!shown.window || event.xmap.window != shown.window)
                    continue;
                mapped = true;
                shown.lastMap = now;
                // The window manager's liveness ping: the toolkit sends it
                // back to the root from its event loop, where our
                // substructure selection sees it.
                SendProtocolMessage(shown.window, m_ping, ++shown.maps);
            }
            else if (event.type == UnmapNotify && shown.window && event.xunmap.window == shown.window)
            {
                // Example: map one sends ping serial 1 and an unmap follows, then map two sends
                // serial 2; an answer carrying 1 now fails IsPingAnswer, and only the answer to 2
                // ends the wait.
                mapped = false;
            }
            else if (mapped && IsPingAnswer(event, shown.window, shown.maps))
            {
                shown.answered = now;
                return shown;
            }
        }
        if (!child.IsRunning())
            return std::nullopt;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        pollfd watch = {ConnectionNumber(m_display), POLLIN, 0};
        // This is reached only once XPending has emptied Xlib's buffer, so poll sees every pending
        // event. The +1 keeps a remainder under a millisecond from polling 0 ms in a busy loop:
        // with 7 ms left it waits 8 ms, and with 500 ms left it waits 21.
        poll(&watch, 1, static_cast<int>(std::min(left, kChildCheckSlice).count()) + 1);
    }
}

bool MapWatcher::IsPingAnswer(const XEvent& event, Window window, long serial) const
{
    // Matches the layout SendProtocolMessage writes, as the toolkit echoes it to the root; a
    // serial from an earlier map fails.
    return event.type == ClientMessage && event.xclient.window == m_root && event.xclient.message_type == m_protocols &&
           event.xclient.format == 32 && event.xclient.data.l[0] == static_cast<long>(m_ping) &&
           event.xclient.data.l[1] == serial && event.xclient.data.l[2] == static_cast<long>(window);
}

void MapWatcher::RequestClose(Window window)
{
    SendProtocolMessage(window, m_deleteWindow, CurrentTime);
}

void MapWatcher::SendProtocolMessage(Window window, Atom protocol, long serial)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = m_protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(protocol);
    event.xclient.data.l[1] = serial;
    event.xclient.data.l[2] = static_cast<long>(window);
    // With no event mask the event goes to the window's creator; XFlush sends it now rather than
    // at the next Xlib request, which would skew the ready time.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XFlush(m_display);
}

void MapWatcher::Discard()
{
    // True drops every queued event after the round trip.
    XSync(m_display, True);
}

std::optional<unsigned long> MapWatcher::CardinalProperty(Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> value;
    // Format 32 items arrive as longs in client memory, hence the unsigned long read.
    if (XGetWindowProperty(m_display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data)
        XFree(data);
    return value;
}

std::string MapWatcher::TextProperty(Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // Any 8-bit property type is accepted, so both UTF8_STRING and STRING titles read; the length
    // limit counts 32-bit units.
    if (XGetWindowProperty(m_display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        format == 8 && data)
        text.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return text;
}

std::string MapWatcher::Title(Window window)
{
    const std::string title = TextProperty(window, m_wmName);
    return title.empty() ? TextProperty(window, XA_WM_NAME) : title;
}
