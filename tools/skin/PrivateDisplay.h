#ifndef RAVELTO_SKINTOOL_PRIVATEDISPLAY_H
#define RAVELTO_SKINTOOL_PRIVATEDISPLAY_H

#include <string>

#include <sys/types.h>

// An X server of the tool's own (Xvfb) for when none is set, so that the
// tool runs the same on a desktop, in a build and in CI. Stopped when the
// object goes.
class PrivateDisplay
{
public:
    PrivateDisplay() = default;
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts Xvfb and points DISPLAY at it when DISPLAY is not set. False,
    // with the reason, when one was needed and did not start.
    bool StartIfNeeded(std::string& problem);

private:
    pid_t m_pid = 0;
};

#endif
