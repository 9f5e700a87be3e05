/*
 * Installs a SIGTERM handler that only sets a sig_atomic_t flag, which QuitRequested then reads
 * from normal code.
 */
#include "QuitOnSignal.h"

#include <csignal>

namespace
{
volatile std::sig_atomic_t g_quitRequested = 0;

extern "C" void OnQuitSignal(int)
{
    g_quitRequested = 1;
}
}

bool InstallQuitOnSignal()
{
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes interrupted calls instead of failing them.
    action.sa_flags = SA_RESTART;
    return sigaction(SIGTERM, &action, nullptr) == 0;
}

bool QuitRequested()
{
    return g_quitRequested != 0;
}
