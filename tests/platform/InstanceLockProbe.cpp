// Takes an instance lock as a program of its own, for InstanceLockTest:
//   instance_lock_probe FOLDER NAME hold            holds it until killed
//   instance_lock_probe FOLDER NAME spawn PROGRAM [ARG...]
//                                                   starts PROGRAM, then ends
// It prints "another" when someone else holds the lock, else "held" (with
// the started program's process id after spawn).
#include "platform/InstanceLock.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 4 || (std::strcmp(argv[3], "hold") != 0 && (std::strcmp(argv[3], "spawn") != 0 || argc < 5)))
    {
        std::fprintf(stderr, "usage: %s FOLDER NAME hold|spawn PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const InstanceLock lock(wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[1]));
    if (lock.IsAnotherRunning())
    {
        std::printf("another\n");
        return 0;
    }
    if (std::strcmp(argv[3], "hold") == 0)
    {
        std::printf("held\n");
        std::fflush(stdout);
        for (;;)
            pause();
    }
    // Started the way a program starts another: what it inherits is
    // whatever the lock leaves open across the start.
    pid_t child = 0;
    if (posix_spawn(&child, argv[4], nullptr, nullptr, argv + 4, environ) != 0)
        return 3;
    std::printf("held %d\n", static_cast<int>(child));
    return 0;
}
