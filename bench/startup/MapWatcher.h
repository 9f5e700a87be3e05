#ifndef RAVELTO_BENCH_STARTUP_MAPWATCHER_H
#define RAVELTO_BENCH_STARTUP_MAPWATCHER_H

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

class ChildProcess;

// Sees top-level windows appear on the X server. Without a window manager
// every top-level window is a child of the root, so the root's substructure
// events report each one the moment the server maps it.
class MapWatcher
{
public:
    typedef std::chrono::steady_clock Clock;

    struct Shown
    {
        Window window = 0;
        std::string title; // _NET_WM_NAME, or WM_NAME without it
        int maps = 0;      // how often the window was mapped
        // When the map events reached us: the first one, and the one that
        // left the window shown for good.
        Clock::time_point firstMap;
        Clock::time_point lastMap;
        // When the program answered a ping sent after that last map: its
        // event loop is running, start-up is over.
        Clock::time_point answered;
    };

    MapWatcher();
    ~MapWatcher();

    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    bool IsOk() const { return m_display != nullptr; }

    // Follows the first top-level window that child maps until it stands
    // mapped and the program has answered a ping sent after its last map;
    // nothing if the child ends first or timeout passes. A start-up may map
    // its window, hide it and map it again; only an answered ping tells that
    // no further map is coming. Popups (override-redirect) and windows of
    // other processes are passed over.
    std::optional<Shown> WaitForSettledWindow(ChildProcess& child, std::chrono::milliseconds timeout);

    // Asks the window to close, as a window manager's close box would.
    void RequestClose(Window window);

    // Drops what has queued up since the last wait, such as the unmap and
    // destroy events of the previous run's windows.
    void Discard();

private:
    std::optional<unsigned long> CardinalProperty(Window window, Atom property);
    std::string TextProperty(Window window, Atom property);
    std::string Title(Window window);
    void SendProtocolMessage(Window window, Atom protocol, long serial);
    bool IsPingAnswer(const XEvent& event, Window window, long serial) const;

    Display* m_display = nullptr;
    Window m_root = 0;
    Atom m_wmPid = 0;
    Atom m_wmName = 0;
    Atom m_protocols = 0;
    Atom m_deleteWindow = 0;
    Atom m_ping = 0;
};

#endif
