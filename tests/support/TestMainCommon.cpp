/*
 * Shared helpers for the test entry points: one routes toolkit asserts into gtest failures, and
 * one detects a run that only lists tests.
 */
#include "TestMainCommon.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

#include <cstring>

namespace
{
void AssertAsFailure(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    // Records a non-fatal failure at the assert's own file and line, so the test goes on and the
    // report shows where the toolkit complained.
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "toolkit assert in " << func.utf8_str().data() << ": "
                                                 << cond.utf8_str().data() << " " << msg.utf8_str().data();
}
} // namespace

void InstallAssertAsFailure()
{
    wxSetAssertHandler(AssertAsFailure);
}

bool OnlyListingTests(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        // Only an exact argument matches, with no prefix or "=value" form.
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}
