#ifndef RAVELTO_UPDATE_NOTIFICATION_H
#define RAVELTO_UPDATE_NOTIFICATION_H

// Every part of an update run reports to the update window through one kind
// of event: a wxEVT_MENU command event with this id, carrying a code (GetInt)
// and a text (GetString).
const int ID_UPDATE_NOTIFY = 10025;

// The codes with a meaning of their own. Any other value is a progress
// value for the gauge (100 for a finished step).
enum NotifyCode
{
    NotifyChecking = 0,
    NotifyResetGauge = -1,
    NotifyOpenDownload = -2,
    NotifyFileName = -3,
    NotifyCloseMain = -4,
    NotifyRestart = -5,
    NotifyPollMain = -7
};

// A notification with this text leaves the window's label unchanged.
constexpr const char* NOTIFY_KEEP_LABEL = "-1";

#endif
