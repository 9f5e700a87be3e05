// Test entry for code that needs windows: starts the toolkit once, with an
// event loop made active for the whole run so that yielding and dispatching
// work outside a main loop.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

#include <memory>

#include "TestMainCommon.h"

namespace
{
class TestApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (OnlyListingTests(argc, argv))
        return RUN_ALL_TESTS();

    if (!wxEntryStart(argc, argv))
        return 2;
    InstallAssertAsFailure();
    int result = 2;
    if (wxTheApp->CallOnInit())
    {
        auto loop = std::make_unique<wxGUIEventLoop>();
        wxEventLoopActivator activate(loop.get());
        result = RUN_ALL_TESTS();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return result;
}
