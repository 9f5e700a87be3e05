#ifndef RAVELTO_TESTS_TESTMAINCOMMON_H
#define RAVELTO_TESTS_TESTMAINCOMMON_H

// A toolkit assert opens a modal dialog by default, which hangs a headless
// run forever; this turns it into a test failure instead.
void InstallAssertAsFailure();

// True when gtest only lists its tests, so no toolkit needs starting.
bool OnlyListingTests(int argc, char** argv);

#endif
