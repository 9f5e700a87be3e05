#ifndef RAVELTO_SAMPLE_QUITONSIGNAL_H
#define RAVELTO_SAMPLE_QUITONSIGNAL_H

// A signal handler may do almost nothing safely, so the one for SIGTERM only
// raises a flag; the GUI thread polls it and closes the window itself.
bool InstallQuitOnSignal();
bool QuitRequested();

#endif
