// Realization of descriptions inside a real frame on the X server.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <csignal>
#include <vector>

#include "LayoutDump.h"
#include "TestSupport.h"
#include "layout/GbFlags.h"
#include "layout/GuiBuilder.h"

namespace
{
// Answers every modal dialog without showing it and keeps what it asked.
class DialogAnswer : public wxModalDialogHook
{
public:
    // What one dialog asked: its title, and its message and style when it is a message dialog, or
    // empty and 0 otherwise.
    struct Question
    {
        wxString caption;
        wxString message;
        long style;
    };

    explicit DialogAnswer(int answer)
        : m_answer(answer)
    {
        // Registers at construction, so the object must exist before the code that may show a
        // dialog.
        Register();
    }

    std::vector<Question> m_questions;

protected:
    // Because this returns an id other than wxID_NONE, the dialog's ShowModal returns that id and
    // the dialog is never shown.
    int Enter(wxDialog* dialog) override
    {
        // Only message dialogs have a message and a style to record.
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        m_questions.push_back(
            {dialog->GetTitle(), box ? box->GetMessage() : wxString(), box ? box->GetMessageDialogStyle() : 0});
        return m_answer;
    }

private:
    int m_answer;
};

// Depth-first search in tree order through a panel's sizer, a notebook's pages and a sizer's
// children. It returns the first window item whose label matches, or nullptr. Sizers are never
// returned, even when they carry the label.
const wxGbWindowItem* FindWindowItem(const wxGbBaseItem& item, const wxString& label)
{
    if (const auto* window = dynamic_cast<const wxGbWindowItem*>(&item))
    {
        if (window->m_label == label)
            return window;
        if (window->m_sizerItem)
        {
            if (const wxGbWindowItem* found = FindWindowItem(*window->m_sizerItem, label))
                return found;
        }
        for (const auto& page : window->m_pages)
        {
            if (const wxGbWindowItem* found = FindWindowItem(*page, label))
                return found;
        }
        return nullptr;
    }
    // Any item that is not a window item is taken to be a sizer.
    for (const auto& child : static_cast<const wxGbSizerItem&>(item).m_children)
    {
        if (const wxGbWindowItem* found = FindWindowItem(*child, label))
            return found;
    }
    return nullptr;
}

class Realize : public testing::Test
{
protected:
    // Every test gets a fresh frame. Deleting it in TearDown also destroys the windows realized
    // into it.
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "layout"); }
    void TearDown() override { delete m_frame; }

    // The window made for the item with this label.
    wxWindow* WindowOf(const wxGuiBuilder& builder, const wxString& label) const
    {
        // After a failed Realize there is no root, and every label then yields null.
        const wxGbWindowItem* item = builder.GetRoot() ? FindWindowItem(*builder.GetRoot(), label) : nullptr;
        return item ? item->m_window : nullptr;
    }

    wxFrame* m_frame = nullptr;
    // A member, so it collects the errors of the whole test; tests that loop call Clear
    // themselves.
    LogCapture m_log;
};

// Every kind of window item, each labelled so the test can find it.
const char* const EveryKind =
    "V{'Static':st [_OK_:'Go']:ok ['Plain']:plain ( )'One':r1 (*)'Two':r2 [x]'Check':c1 [ ]:c2 "
    "[-'single']:t1 [='a' 'b'=]:t2 <hdiv>:hl <vdiv>:vl #'Panel':pn=H{'inner':inner} "
    "T{#'A':pa #:pb}:nb}";

// The expected properties of one labelled item in EveryKind.
struct KindCase
{
    const char* label;
    wxClassInfo* type;
    int id; // -1: a fresh id from the toolkit
    // As the toolkit reports it: it adds its own default to the style 0 of
    // check boxes and notebooks.
    long style;
    const char* name;
    const char* text;   // label or value
    int checked;        // -1: not a toggle
    const char* parent; // label of the parent item; none: the frame
};

TEST_F(Realize, MakesEveryWindowKindWithIdStyleAndName)
{
    // `name` is the window name the toolkit reports for each class. The check boxes and the
    // notebook show the default styles the toolkit adds.
    const KindCase kinds[] = {
        {"st", wxCLASSINFO(wxStaticText), -1, 0, "staticText", "Static", -1, nullptr},
        {"ok", wxCLASSINFO(wxButton), wxID_OK, 0, "button", "Go", -1, nullptr},
        {"plain", wxCLASSINFO(wxButton), -1, 0, "button", "Plain", -1, nullptr},
        {"r1", wxCLASSINFO(wxRadioButton), -1, 0, "radioButton", "One", 0, nullptr},
        {"r2", wxCLASSINFO(wxRadioButton), -1, 0, "radioButton", "Two", 1, nullptr},
        {"c1", wxCLASSINFO(wxCheckBox), -1, wxCHK_2STATE, "check", "Check", 1, nullptr},
        {"c2", wxCLASSINFO(wxCheckBox), -1, wxCHK_2STATE, "check", "", 0, nullptr},
        {"t1", wxCLASSINFO(wxTextCtrl), -1, 0, "text", "single", -1, nullptr},
        {"t2", wxCLASSINFO(wxTextCtrl), -1, wxTE_MULTILINE, "text", "a\nb", -1, nullptr},
        {"hl", wxCLASSINFO(wxStaticLine), -1, wxLI_HORIZONTAL, "staticLine", nullptr, -1, nullptr},
        {"vl", wxCLASSINFO(wxStaticLine), -1, wxLI_VERTICAL, "staticLine", nullptr, -1, nullptr},
        {"pn", wxCLASSINFO(wxPanel), -1, wxTAB_TRAVERSAL | wxNO_BORDER, "panel", nullptr, -1, nullptr},
        {"inner", wxCLASSINFO(wxStaticText), -1, 0, "staticText", "inner", -1, "pn"},
        {"nb", wxCLASSINFO(wxNotebook), -1, wxBK_TOP, "notebook", nullptr, -1, nullptr},
        {"pa", wxCLASSINFO(wxPanel), -1, wxTAB_TRAVERSAL | wxNO_BORDER, "panel", nullptr, -1, "nb"},
        {"pb", wxCLASSINFO(wxPanel), -1, wxTAB_TRAVERSAL | wxNO_BORDER, "panel", nullptr, -1, "nb"},
    };

    wxGuiBuilder builder(EveryKind);
    // Realize is called without Parse, so it parses the text itself.
    ASSERT_TRUE(builder.Realize(m_frame));
    // Realizing every kind must log no error.
    EXPECT_TRUE(m_log.Errors().empty());

    for (const KindCase& kind : kinds)
    {
        SCOPED_TRACE(kind.label);
        // Each failure names the label being checked.
        wxWindow* window = WindowOf(builder, kind.label);
        ASSERT_NE(nullptr, window);
        EXPECT_TRUE(window->IsKindOf(kind.type)) << window->GetClassInfo()->GetClassName();
        // For -1 the id is compared with itself, so only the next check applies: a fresh id that
        // is not wxID_ANY.
        EXPECT_EQ(kind.id == -1 ? window->GetId() : kind.id, window->GetId());
        EXPECT_NE(wxID_ANY, window->GetId());
        EXPECT_EQ(kind.style, window->GetWindowStyleFlag());
        EXPECT_EQ(kind.name, window->GetName());
        // Items inside a panel's sizer become children of that panel, and notebook pages become
        // children of the notebook; every other item is a child of the frame.
        EXPECT_EQ(kind.parent ? WindowOf(builder, kind.parent) : m_frame, window->GetParent());
        auto* text = wxDynamicCast(window, wxTextCtrl);
        // Text controls compare their value. Other windows compare their label only when the row
        // gives a text, so lines and panels (null text) are skipped.
        if (text || kind.text)
        {
            EXPECT_EQ(kind.text, text ? text->GetValue() : window->GetLabel());
        }
        auto* check = wxDynamicCast(window, wxCheckBox);
        auto* radio = wxDynamicCast(window, wxRadioButton);
        if (check || radio)
        {
            // checked 1 means set and 0 means clear; r1 must be clear and r2 set.
            EXPECT_EQ(kind.checked == 1, check ? check->GetValue() : radio->GetValue());
        }
    }

    auto* book = wxDynamicCast(WindowOf(builder, "nb"), wxNotebook);
    ASSERT_NE(nullptr, book);
    // Both panels of "T{#'A':pa #:pb}" become pages; the second has no title and gets "Tab 2".
    ASSERT_EQ(2u, book->GetPageCount());
    EXPECT_EQ("A", book->GetPageText(0));
    EXPECT_EQ("Tab 2", book->GetPageText(1));
    EXPECT_EQ(WindowOf(builder, "pb"), book->GetPage(1));

    wxWindow* panel = WindowOf(builder, "pn");
    ASSERT_NE(nullptr, panel);
    // The panel's "=H{...}" becomes the panel's own sizer, whose first item is the "inner" text.
    wxSizer* panelSizer = panel->GetSizer();
    ASSERT_NE(nullptr, panelSizer);
    EXPECT_EQ(WindowOf(builder, "inner"), panelSizer->GetItem(size_t(0))->GetWindow());
}

TEST_F(Realize, MakesSizersWithTheirFlagsSpacersAndGrowables)
{
    // "H'Box'{...}.2lr+,1" gets flags 0x2031, border 2 and proportion 1, the same as ParseTest's
    // window directive. The flex grid repeats c1 and names r9 and c2, which fall outside its two
    // columns, yet realizing must log nothing.
    wxGuiBuilder builder("V{H'Box'{'a'}.2lr+,1 F(0,2 c1:3 r9:1 c1:1 c2:1){'x' 'y'} G(2){'g'} <spc:8,2>,2}");
    ASSERT_TRUE(builder.Realize(m_frame));
    EXPECT_TRUE(m_log.Errors().empty());

    wxSizer* top = builder.GetTopSizer();
    auto* box = wxDynamicCast(top, wxBoxSizer);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(wxVERTICAL, box->GetOrientation());
    // Four items: the static box sizer, the flex grid, the plain grid and the spacer.
    ASSERT_EQ(4u, top->GetItemCount());

    wxSizerItem* boxItem = top->GetItem(size_t(0));
    auto* staticBox = wxDynamicCast(boxItem->GetSizer(), wxStaticBoxSizer);
    ASSERT_NE(nullptr, staticBox);
    EXPECT_EQ(wxHORIZONTAL, staticBox->GetOrientation());
    EXPECT_EQ("Box", staticBox->GetStaticBox()->GetLabel());
    EXPECT_EQ(0x2031, boxItem->GetFlag());
    EXPECT_EQ(2, boxItem->GetBorder());
    EXPECT_EQ(1, boxItem->GetProportion());

    // Only column 1 is checked for growing; r9, c2 and the second c1 are not inspected.
    auto* flex = wxDynamicCast(top->GetItem(size_t(1))->GetSizer(), wxFlexGridSizer);
    ASSERT_NE(nullptr, flex);
    // A row count of 0 is passed to the toolkit as written.
    EXPECT_EQ(0, flex->GetRows());
    EXPECT_EQ(2, flex->GetCols());
    EXPECT_TRUE(flex->IsColGrowable(1));
    EXPECT_FALSE(flex->IsColGrowable(0));

    auto* grid = wxDynamicCast(top->GetItem(size_t(2))->GetSizer(), wxGridSizer);
    ASSERT_NE(nullptr, grid);
    // wxFlexGridSizer derives from wxGridSizer, so this check is what proves "G" made a plain
    // grid.
    EXPECT_EQ(nullptr, wxDynamicCast(grid, wxFlexGridSizer));
    EXPECT_EQ(2, grid->GetRows());

    wxSizerItem* spacer = top->GetItem(size_t(3));
    ASSERT_TRUE(spacer->IsSpacer());
    EXPECT_EQ(wxSize(8, 2), spacer->GetSpacer());
    EXPECT_EQ(2, spacer->GetProportion());
    // The spacer keeps its own proportion 2 and gets the default flags 0xF1.
    EXPECT_EQ(0xF1, spacer->GetFlag());
}

TEST_F(Realize, PlacesAndReparentsARegisteredWindow)
{
    // The button starts in another frame so that its move into the layout can be seen.
    auto* elsewhere = new wxFrame(nullptr, wxID_ANY, "elsewhere");
    auto* own = new wxButton(elsewhere, wxID_ANY, "own");

    wxGuiBuilder builder("V{'before' $ok}");
    ASSERT_TRUE(builder.Parse());
    ASSERT_TRUE(builder.HasLabel("ok"));
    // Registering a window under "ok" makes "$ok" place that window instead of making a new one.
    ASSERT_TRUE(builder.RegisterWindow(wxGbWindowStub("ok", own)));
    ASSERT_TRUE(builder.Realize(m_frame));
    // Realize has already moved `own` into m_frame, so destroying `elsewhere` leaves it in place.
    elsewhere->Destroy();

    EXPECT_TRUE(m_log.Errors().empty());
    EXPECT_EQ(m_frame, own->GetParent());
    // Index 1 is the position after the "before" text.
    EXPECT_EQ(own, builder.GetTopSizer()->GetItem(size_t(1))->GetWindow());
}

TEST_F(Realize, RefusesToPlaceItsParentAnAncestorOrATopLevelWindow)
{
    // The chain is m_frame, outer, inner, and the layout is realized into inner.
    auto* outer = new wxPanel(m_frame);
    auto* inner = new wxPanel(outer);
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    struct Case
    {
        const char* name;
        wxWindow* placed;
    };
    // Each case places inner itself, one of its ancestors or a top-level window, and each must be
    // refused.
    const Case cases[] = {
        {"the parent", inner}, {"its panel", outer}, {"its frame", m_frame}, {"another frame", other}};
    // The message names the substitute by the number of its label "ok".
    const std::vector<wxString> refused = {
        wxString::Format("Substitute element $%i refers to a top-level window or to the layout's own parent!",
                         wxGbLabelNumber("ok")),
        "Verification error(s) encountered"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        wxGuiBuilder builder("V{'x' $ok}");
        ASSERT_TRUE(builder.RegisterWindow(wxGbWindowStub("ok", c.placed)));
        // The registered window is accepted here and refused only when Realize checks the tree.
        EXPECT_FALSE(builder.Realize(inner));
        EXPECT_EQ(refused, m_log.Errors());
        // The refusal leaves inner with no sizer and no children, so even the 'x' text is never
        // made.
        EXPECT_EQ(nullptr, inner->GetSizer());
        EXPECT_TRUE(inner->GetChildren().empty());
    }
    // None of the refused windows is reparented.
    EXPECT_EQ(outer, inner->GetParent());
    EXPECT_EQ(m_frame, outer->GetParent());
    EXPECT_EQ(nullptr, m_frame->GetParent());
    EXPECT_EQ(nullptr, other->GetParent());
    // `other` is not a child of m_frame, so it has to be destroyed here.
    other->Destroy();
}

TEST_F(Realize, GivesALabelledItemTheRegisteredIdStyleAndSize)
{
    // Answers No to any dialog; the check near the end shows that none appeared.
    DialogAnswer answer(wxID_NO);
    wxGbWindowStub stub("notes", nullptr);
    // The style and size registered for "notes" are applied to the control made for that label.
    stub.m_style = wxTE_READONLY | wxTE_PROCESS_ENTER;
    stub.m_size = wxSize(120, 80);

    wxGuiBuilder builder("V{['Go']:go [='x']:notes}");
    // A stub without a window only lends its id, style and size to the item the description makes.
    ASSERT_TRUE(builder.RegisterWindow(wxGbWindowStub("go", nullptr)));
    ASSERT_TRUE(builder.RegisterWindow(stub));
    ASSERT_TRUE(builder.Realize(m_frame));

    // The id of each labelled control is the number of its label.
    EXPECT_EQ(wxGbLabelNumber("go"), WindowOf(builder, "go")->GetId());
    wxWindow* notes = WindowOf(builder, "notes");
    EXPECT_EQ(wxGbLabelNumber("notes"), notes->GetId());
    // wxTE_MULTILINE from "[=" stays and wxTE_READONLY is added, while wxTE_PROCESS_ENTER is not
    // present in the realized control.
    const long style = notes->GetWindowStyleFlag();
    EXPECT_TRUE(style & wxTE_READONLY);
    EXPECT_TRUE(style & wxTE_MULTILINE);
    EXPECT_FALSE(style & wxTE_PROCESS_ENTER);
    EXPECT_EQ(wxSize(120, 80), notes->GetSize());
    EXPECT_TRUE(answer.m_questions.empty()) << "both labels reference a control";
    EXPECT_TRUE(m_log.Errors().empty());
}

struct VerifyCase
{
    const char* name;
    const char* text;
    std::vector<wxString> errors;
};

std::ostream& operator<<(std::ostream& out, const VerifyCase& c)
{
    return out << c.name;
}

// Joins the Realize fixture (frame and log) with a table parameter.
class VerifyTable : public Realize, public testing::WithParamInterface<VerifyCase>
{
};

TEST_P(VerifyTable, RefusesTheTreeWithItsMessages)
{
    const VerifyCase& c = GetParam();
    // "ab" is registered with a real child of the frame, so "$ab" has a window. "$ba" shares its
    // number, 97+98 = 195.
    auto* placed = new wxButton(m_frame, wxID_ANY, "placed");
    wxGuiBuilder builder(c.text);
    ASSERT_TRUE(builder.RegisterWindow(wxGbWindowStub("ab", placed)));

    // Every case must fail, keep no root and leave the frame without a sizer.
    EXPECT_FALSE(builder.Realize(m_frame));
    EXPECT_EQ(c.errors, m_log.Errors());
    EXPECT_EQ(nullptr, builder.GetRoot());
    EXPECT_EQ(nullptr, m_frame->GetSizer());
}

// "ItemWithoutKind" holds two items without a kind (see ParseTest), and each logs one message.
// "SubstituteZero" shows that $0 counts as no number. "ParseErrorsAgain" shows that Realize
// reports the parse chain without the closing verification message.
const VerifyCase VerifyCases[] = {
    {"EmptyTopSizer",
     "V{}",
     {"There are not enough window items or sizers to realize!", "Verification error(s) encountered"}},
    {"DuplicateSubstitutes",
     "V{$ab $ba}",
     {"Substitute element $195 is defined more then once!", "No assigned window for element $195",
      "Verification error(s) encountered"}},
    {"DuplicateLabels",
     "V{'a':x 'b':x}",
     {"Label 'x' is defined more then once!", "Verification error(s) encountered"}},
    {"MissingAssignment", "V{$7}", {"No assigned window for element $7", "Verification error(s) encountered"}},
    {"SubstituteZero", "V{$0 $ab}", {"No substitute number found!", "Verification error(s) encountered"}},
    {"ItemWithoutKind",
     "V{['Go' <foo>}",
     {"No window type specified!", "No window type specified!", "Verification error(s) encountered"}},
    {"ParseErrorsAgain",
     "V{",
     {"At Row 1, Col 3 (Pos 2) - Reached premature EOF (no sizer end found)",
      "At Row 1, Col 3 (Pos 2) - Error parsing sizer contents",
      "At Row 1, Col 1 (Pos 0) - Unknown type of sizer found!",
      "At Row 1, Col 1 (Pos 0) - Error parsing the top sizer"}},
};

INSTANTIATE_TEST_SUITE_P(Descriptions, VerifyTable, testing::ValuesIn(VerifyCases),
                         [](const testing::TestParamInfo<VerifyCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

TEST_F(Realize, AsksAboutUnreferencedLabelsAndKeepsTheLayoutOnNo)
{
    // No keeps the layout; the Yes case is in the last test.
    DialogAnswer answer(wxID_NO);
    wxGuiBuilder builder("V{'x':shown H{'y'}:row}:top");
    ASSERT_TRUE(builder.Parse());
    ASSERT_TRUE(builder.HasLabel("row"));
    // "row" labels a sizer and no control, "absent" appears nowhere, and "shown" labels the text.
    ASSERT_TRUE(builder.RegisterWindow(wxGbWindowStub("row", nullptr)));
    ASSERT_TRUE(builder.RegisterWindow(wxGbWindowStub("absent", nullptr)));
    ASSERT_TRUE(builder.RegisterWindow(wxGbWindowStub("shown", nullptr)));

    EXPECT_TRUE(builder.Realize(m_frame));
    // A single dialog lists both unreferenced labels, in registration order, one per line.
    ASSERT_EQ(1u, answer.m_questions.size());
    const DialogAnswer::Question& question = answer.m_questions[0];
    EXPECT_EQ("Fatal errors!", question.caption);
    EXPECT_EQ("Registered label 'row' did not reference any control!\n"
              "Registered label 'absent' did not reference any control!",
              question.message);
    // Masked to the button bits, the style must be exactly a Yes/No question, with an error icon.
    EXPECT_EQ(long(wxYES_NO), question.style & (wxYES_NO | wxOK | wxCANCEL));
    EXPECT_TRUE(question.style & wxICON_ERROR);

    // The question is not logged as an error, and answering No realizes the full layout.
    EXPECT_TRUE(m_log.Errors().empty());
    ASSERT_NE(nullptr, builder.GetTopSizer());
    EXPECT_EQ(2u, builder.GetTopSizer()->GetItemCount());
    // A stub without a window leaves the parsed text as it is.
    EXPECT_EQ("x", WindowOf(builder, "shown")->GetLabel());
}

TEST_F(Realize, PassesFlagsTheBoxSizersIgnoreAsWritten)
{
    // "'a'.a-" gives 0x1F1, and "'b'+/" gives 0xF1 | 0x2000 | 0x800 = 0x28F1; both reach the sizer
    // unchanged.
    wxGuiBuilder builder("H{'a'.a- 'b'+/ V{'c'+> 'd'_}}");
    ASSERT_TRUE(builder.Realize(m_frame));
    EXPECT_TRUE(m_log.Errors().empty());
    EXPECT_EQ(0x1F1, builder.GetTopSizer()->GetItem(size_t(0))->GetFlag());
    EXPECT_EQ(0x28F1, builder.GetTopSizer()->GetItem(size_t(1))->GetFlag());
}
} // namespace

namespace
{
TEST_F(Realize, EndsTheProcessWhenTheUnreferencedLabelsAreConfirmed)
{
    // The toolkit's fatal error aborts; the question is answered in a child
    // process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The builder is made in the parent; only the statement inside EXPECT_EXIT runs in the child.
    wxGuiBuilder builder("V{'x' 'y'}");
    ASSERT_TRUE(builder.RegisterWindow(wxGbWindowStub("absent", nullptr)));
    // The child answers Yes to the question about "absent", and must die from SIGABRT; its output
    // is not checked.
    EXPECT_EXIT(
        {
            DialogAnswer answer(wxID_YES);
            builder.Realize(m_frame);
        },
        testing::KilledBySignal(SIGABRT), "");
}
} // namespace
