// Test entry for code that needs the toolkit's base library but no display.
#include <gtest/gtest.h>
#include <wx/init.h>

#include "TestMainCommon.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (OnlyListingTests(argc, argv))
        return RUN_ALL_TESTS();

    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk())
        return 2;
    InstallAssertAsFailure();
    return RUN_ALL_TESTS();
}
