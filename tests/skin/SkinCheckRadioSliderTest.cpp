// The check box, the radio button with its group rule, the slider and the
// panel, on a real X server with the real (simulated) mouse.
#include <gtest/gtest.h>
#include <wx/radiobut.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinFrame.h"
#include "skin/SkinPanel.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinSimpleFrame.h"
#include "skin/SkinSlider.h"

using namespace std::chrono_literals;

namespace
{

// One colour per image role: body, checked mark, knob, knob under the mouse, and the over look.
const wxColour Normal(200, 0, 0);
const wxColour Mark(0, 0, 200);
const wxColour Knob(250, 250, 0);
const wxColour HotKnob(0, 250, 250);
const wxColour Over(250, 120, 0);

// Reads one pixel as an RGB colour, ignoring any mask or alpha.
wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class SkinControlsTest : public SkinScreenTest
{
protected:
    // Converts a client point to screen coordinates and moves the real pointer there.
    static void MoveMouseOver(wxWindow* window, const wxPoint& client) { MoveMouse(window->ClientToScreen(client)); }

    // Two quick presses on one spot would make a double click, which is not
    // a press: successive clicks alternate between two spots.
    void Click(wxWindow* window)
    {
        // The spot starts at (0,0), so the first click goes to (4,4) and later clicks alternate
        // with (14,14).
        m_spot = m_spot == wxPoint(4, 4) ? wxPoint(14, 14) : wxPoint(4, 4);
        MoveMouseOver(window, m_spot);
        PressLeft();
        ReleaseLeft();
    }

    // Records the integer of every command of that type sent by windows of
    // the panel.
    void Record(const wxEventTypeTag<wxCommandEvent>& type)
    {
        // Command events from the panel's children propagate up to the panel, so one handler on
        // the panel sees them all. Each event is stored as "id:int", for example "41:1" for box 41
        // being checked.
        m_panel->Bind(type, [this](wxCommandEvent& event) {
            m_events.push_back(std::to_string(event.GetId()) + ":" + std::to_string(event.GetInt()));
        });
    }

    // Swapping the list out empties it, so each step compares only the events produced by its own
    // action.
    std::vector<std::string> TakeEvents()
    {
        std::vector<std::string> events;
        events.swap(m_events);
        return events;
    }

    std::vector<std::string> m_events;
    wxPoint m_spot;
};

using Events = std::vector<std::string>;

TEST_F(SkinControlsTest, CheckBoxTogglesOnEveryPressAndSetValueSendsNothing)
{
    // The single '&' in the label is dropped by the constructor, as the next check expects.
    auto* box = new wxSkinCheckBox(m_panel, 41, "&Loud", wxPoint(20, 20), wxSize(30, 30));
    box->SetNormalImage(SolidImage(30, 30, Normal));
    box->SetPressedImage(SolidImage(30, 30, Mark));
    Record(wxEVT_CHECKBOX);
    EXPECT_EQ(box->GetLabel(), "Loud");
    RunLoopFor(50ms);

    const struct
    {
        const char* step;
        std::function<void()> act;
        bool checked;
        Events events;
    } steps[] = {
        {"press", [&] { Click(box); }, true, {"41:1"}},           {"press again", [&] { Click(box); }, false, {"41:0"}},
        {"set", [&] { box->SetValue(true); }, true, {}},          {"set again", [&] { box->SetValue(true); }, true, {}},
        {"press when set", [&] { Click(box); }, false, {"41:0"}},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(box->GetValue(), s.checked);
        EXPECT_EQ(box->IsChecked(), s.checked);
        EXPECT_EQ(TakeEvents(), s.events);
        // The drawn control is sampled at (5,5), where the pressed image appears only while the
        // box is checked.
        EXPECT_EQ(Rgb(At(DrawnCustom(box, Normal), 5, 5)), Rgb(s.checked ? Mark : Normal))
            << "the mark shows when checked";
    }
}

// A row of controls under one parent; the radio buttons' states are read
// as a string of 0 and 1 in creation order.
class RadioGroupTest : public SkinControlsTest
{
protected:
    // Ids run 100, 101, … in creation order among radios only. The x position grows by 30 per
    // existing panel child of any kind, so windows inserted between radios also push later ones
    // right.
    wxSkinRadiobutton* Radio(bool startsGroup = false)
    {
        auto* radio = new wxSkinRadiobutton(m_panel, 100 + static_cast<int>(m_radios.size()), "",
                                            wxPoint(10 + 30 * static_cast<int>(m_panel->GetChildren().size()), 20),
                                            wxSize(20, 20));
        // The group bit is added to the style after creation rather than passed to the
        // constructor.
        if (startsGroup)
            radio->SetWindowStyle(radio->GetWindowStyle() | wxRB_GROUP);
        m_radios.push_back(radio);
        return radio;
    }

    std::string States() const
    {
        std::string states;
        for (const wxSkinRadiobutton* radio : m_radios)
            states += radio->GetValue() ? '1' : '0';
        return states;
    }

    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* states;
        Events events;
    };

    // Starts recording radio events and lets the loop run before the first step. After each step
    // it checks both the state string and the events that step alone produced.
    void Run(const std::vector<Step>& steps)
    {
        Record(wxEVT_RADIOBUTTON);
        RunLoopFor(50ms);
        for (const Step& s : steps)
        {
            SCOPED_TRACE(s.what);
            s.act();
            EXPECT_EQ(States(), s.states);
            EXPECT_EQ(TakeEvents(), s.events);
        }
    }

    std::vector<wxSkinRadiobutton*> m_radios;
};

TEST_F(RadioGroupTest, CheckingOneUnchecksTheOthersAndASecondPressUnchecksIt)
{
    wxSkinRadiobutton* first = Radio();
    wxSkinRadiobutton* second = Radio();
    wxSkinRadiobutton* third = Radio();
    // SetValue(true) unchecks the other radios silently. A press checks its radio and sends id:1.
    // Pressing an already checked radio unchecks it and sends id:0, which leaves the group with
    // nothing checked.
    Run({
        {"set the first", [&] { first->SetValue(true); }, "100", {}},
        {"press the second", [&] { Click(second); }, "010", {"101:1"}},
        {"set the third", [&] { third->SetValue(true); }, "001", {}},
        {"press the second again", [&] { Click(second); }, "010", {"101:1"}},
        {"press the checked second", [&] { Click(second); }, "000", {"101:0"}},
        {"unset an unchecked one", [&] { first->SetValue(false); }, "000", {}},
    });
}

TEST_F(RadioGroupTest, GroupStartsAtTheGroupStyleAndEndsAtAnyWindowWithIt)
{
    // Radios a0, a1, b0, b1 and c0 get ids 100 to 104. The check box between a0 and a1 has no
    // group bit, so a0 and a1 stay in one group.
    wxSkinRadiobutton* a0 = Radio();
    auto* other = new wxSkinCheckBox(m_panel, 7, "", wxPoint(40, 60), wxSize(20, 20));
    wxSkinRadiobutton* a1 = Radio();
    wxSkinRadiobutton* b0 = Radio(true);
    wxSkinRadiobutton* b1 = Radio();
    // Not a radio button, but its style has the group bit: it ends group b.
    auto* fence = new wxSkinPanel(m_panel, wxID_ANY, wxPoint(40, 90), wxSize(20, 20));
    fence->SetWindowStyle(fence->GetWindowStyle() | wxRB_GROUP);
    // c0 comes after the fence, so it belongs to a third group of its own.
    wxSkinRadiobutton* c0 = Radio();
    other->SetValue(true);
    // State strings are read in order a0 a1 b0 b1 c0. Clicking a1 (101) clears only a0. Clicking
    // b0 (102) clears only b1. In the last step, setting b1 leaves c0 checked, which proves the
    // fence separates the groups.
    Run({
        {"check one per group",
         [&] {
             a0->SetValue(true);
             b1->SetValue(true);
             c0->SetValue(true);
         },
         "10011",
         {}},
        {"press in group a", [&] { Click(a1); }, "01011", {"101:1"}},
        {"press the group's first", [&] { Click(b0); }, "01101", {"102:1"}},
        {"set the fenced one",
         [&] {
             b0->SetValue(false);
             b1->SetValue(true);
             c0->SetValue(true);
         },
         "01011",
         {}},
    });
    // The check box set before the steps keeps its value through all the radio changes.
    EXPECT_TRUE(other->GetValue()) << "windows of other kinds are left alone";
}

class SkinSliderTest : public SkinControlsTest
{
protected:
    // A 200 x 20 slider whose knob is 20 wide.
    wxSkinSlider* Slider(int range, int value)
    {
        // All sliders made here use id 55, which appears in recorded events as "55:value".
        auto* slider = new wxSkinSlider(m_panel, 55, wxPoint(20, 100), wxSize(200, 20), "wxSkinSlider", range, value);
        slider->SetNormalImage(SolidImage(200, 20, Normal));
        slider->SetPressedImage(SolidImage(20, 20, Knob));
        slider->SetOverImage(SolidImage(20, 20, HotKnob));
        RunLoopFor(50ms);
        return slider;
    }
};

TEST_F(SkinSliderTest, KnobIsDrawnInProportionToTheValueAndStaysInsideAtTheEnd)
{
    const struct
    {
        int value;
        int x;
    } cases[] = {{0, 0}, {50, 100}, {25, 50}, {100, 180}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        wxSkinSlider* slider = Slider(100, c.value);
        const wxImage drawn = DrawnCustom(slider, Normal);
        EXPECT_EQ(slider->GetKnobRect(), wxRect(c.x, 0, 20, 20));
        EXPECT_EQ(Rgb(At(drawn, c.x + 10, 10)), Rgb(Knob));
        // A body-coloured pixel just left of the knob shows that only the knob's rectangle is
        // covered. At x 0 there is no left side, so the pixel at x 25, right of the knob, is used
        // instead.
        EXPECT_EQ(Rgb(At(drawn, c.x == 0 ? 25 : c.x - 5, 10)), Rgb(Normal));
        // Each slider is destroyed so the next one, created at the same place, is not covered by
        // it.
        slider->Destroy();
    }
}

TEST_F(SkinSliderTest, PressSetsTheValueUnderTheMouseCappedSoTheKnobFits)
{
    const struct
    {
        int x;
        int value;
    } cases[] = {{40, 20}, {0, 0}, {179, 89}, {190, 90}, {199, 90}};
    wxSkinSlider* slider = Slider(100, 0);
    Record(wxEVT_SLIDER);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        MoveMouseOver(slider, wxPoint(c.x, 10));
        PressLeft();
        EXPECT_EQ(slider->GetValue(), c.value);
        EXPECT_TRUE(slider->IsKnobHot());
        ReleaseLeft();
        EXPECT_FALSE(slider->IsKnobHot());
        // Each press sends exactly one event and the release sends none. The knob counts as hot
        // only while the button is held.
        EXPECT_EQ(TakeEvents(), Events{"55:" + std::to_string(c.value)}) << "one event, for the press";
    }
}

TEST_F(SkinSliderTest, ValueFollowsTheMouseOnlyBetweenPressAndRelease)
{
    wxSkinSlider* slider = Slider(100, 0);
    Record(wxEVT_SLIDER);
    MoveMouseOver(slider, wxPoint(40, 10));
    PressLeft();
    MoveMouseOver(slider, wxPoint(100, 10));
    // Moving from 40 to 100 while pressed moves the value from 20 to 50, and the knob now starts
    // at x 100. After the release, the move to 150 changes nothing, so only two events were
    // recorded.
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(Rgb(At(DrawnCustom(slider, Normal), 110, 10)), Rgb(HotKnob)) << "the dragged knob has the over look";
    ReleaseLeft();
    MoveMouseOver(slider, wxPoint(150, 10));
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(TakeEvents(), (Events{"55:20", "55:50"}));
    EXPECT_EQ(Rgb(At(DrawnCustom(slider, Normal), 110, 10)), Rgb(Knob));
}

TEST_F(SkinSliderTest, EnteringShowsNoOverLookAndLeavingCoolsTheKnob)
{
    // With value 50, the knob spans x 100 to 119, so the point (30,10) is on the bare track and
    // (110,10) is on the knob.
    wxSkinSlider* slider = Slider(100, 50);
    MoveMouseOver(slider, wxPoint(30, 10));
    EXPECT_FALSE(slider->IsHovered()) << "so the whole slider never takes the over image";

    MoveMouseOver(slider, wxPoint(110, 10));
    PressLeft();
    EXPECT_TRUE(slider->IsKnobHot());
    // The toolkit keeps sending a pressed mouse to the window it was
    // pressed on, so the leave is delivered by hand.
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(leave);
    EXPECT_FALSE(slider->IsKnobHot());
    EXPECT_EQ(Rgb(At(DrawnCustom(slider, Normal), 110, 10)), Rgb(Knob));
    ReleaseLeft();
}

TEST_F(SkinSliderTest, RangeBelowOneIsRaisedToOne)
{
    const struct
    {
        int range;
        int value;
        int keptRange;
        int keptValue;
    } cases[] = {{0, 0, 1, 0}, {-5, 3, 1, 3}, {100, -3, 100, 0}, {1, 1, 1, 1}};
    for (const auto& c : cases)
    {
        const wxSkinSlider slider(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, "s", c.range, c.value);
        EXPECT_EQ(slider.GetRange(), c.keptRange);
        EXPECT_EQ(slider.GetValue(), c.keptValue);
    }
}

TEST_F(SkinControlsTest, BestSizesComeFromTheNormalImageOrTheKindsDefault)
{
    // Creates a control by class name through the run-time type system. The unique_ptr deletes it
    // when it goes out of scope. The cast yields null if the created object is not a wxSkinWindow.
    const auto make = [this](const wxString& name) {
        auto* control = wxDynamicCast(wxCreateDynamicObject(name), wxSkinWindow);
        return std::unique_ptr<wxSkinWindow>(control);
    };
    const struct
    {
        std::function<wxSkinWindow*()> create;
        wxSize withImage;
        wxSize without;
    } cases[] = {
        {[&] { return new wxSkinCheckBox(m_panel, wxID_ANY); }, wxSize(31, 17), wxSize(25, 25)},
        {[&] { return new wxSkinRadiobutton(m_panel, wxID_ANY); }, wxSize(31, 17), wxSize(0, 0)},
        {[&] { return new wxSkinSlider(m_panel, wxID_ANY); }, wxSize(31, 17), wxSize(70, 30)},
        {[&] { return new wxSkinPanel(m_panel, wxID_ANY); }, wxSize(31, 17), wxSize(0, 0)},
    };
    // With an image, each kind's best size is that image's size. Without one, it is the kind's own
    // default, 25x25 for the check box and 70x30 for the slider. The cached best size is
    // invalidated after each image change, otherwise the old value would be returned.
    for (const auto& c : cases)
    {
        wxSkinWindow* control = c.create();
        SCOPED_TRACE(control->GetClassInfo()->GetClassName());
        // Each control's default window name is its class name.
        EXPECT_EQ(control->GetName(), control->GetClassInfo()->GetClassName());
        control->SetNormalImage(SolidImage(31, 17, Normal));
        control->InvalidateBestSize();
        EXPECT_EQ(control->GetBestSize(), c.withImage);
        control->SetNormalImage(wxImage());
        control->InvalidateBestSize();
        EXPECT_EQ(control->GetBestSize(), c.without);

        // Run-time creation makes an empty control of the same class.
        const std::unique_ptr<wxSkinWindow> created = make(control->GetClassInfo()->GetClassName());
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(created->GetClassInfo(), control->GetClassInfo());
        control->Destroy();
    }
}

// wxSkinSimpleFrame is registered as a kind of wxSkinFrameBase but cannot be created by name.
// wxSkinFrame can be created by name and has the shaped-frame style.
TEST_F(SkinControlsTest, FramesRegisterTheirClassesAndTheBorderedOneIsCreatable)
{
    const wxClassInfo* base = wxClassInfo::FindClass("wxSkinFrameBase");
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->IsKindOf(wxCLASSINFO(wxFrame)));
    const wxClassInfo* simple = wxClassInfo::FindClass("wxSkinSimpleFrame");
    ASSERT_NE(simple, nullptr);
    EXPECT_TRUE(simple->IsKindOf(base));
    EXPECT_FALSE(simple->IsDynamic());

    auto* frame = wxDynamicCast(wxCreateDynamicObject("wxSkinFrame"), wxSkinFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsKindOf(base));
    EXPECT_TRUE(frame->HasFlag(wxFRAME_SHAPED));
    EXPECT_EQ(frame->GetName(), "wxSkinFrame");
    frame->Destroy();
}

} // namespace
