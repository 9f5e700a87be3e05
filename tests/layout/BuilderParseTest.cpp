// The builder's display-free side: labels, registrations and the nesting
// limit.
#include <gtest/gtest.h>

#include <vector>

#include "LayoutDump.h"
#include "TestSupport.h"
#include "layout/GbFlags.h"
#include "layout/GbParseBuffer.h"
#include "layout/GuiBuilder.h"

namespace
{
// Builds `levels` vertical sizers, each holding the next, with every brace left empty: Nested(2)
// gives "V{V{}}". Level n's letter sits at index 2*(n-1), because every level before it adds two
// characters.
wxString Nested(int levels)
{
    wxString text;
    for (int i = 0; i < levels; ++i)
        text += "V{";
    for (int i = 0; i < levels; ++i)
        text += "}";
    return text;
}

TEST(LabelNumber, SumsLowestBytesAsSignedValues)
{
    // The characters' codes add up to 992: 98+117+116+116+111+110+95+117+112.
    EXPECT_EQ(992, wxGbLabelNumber("button_up"));
    // A sum ignores order, so anagrams get the same number; the RegisterWindow test below relies
    // on that.
    EXPECT_EQ(wxGbLabelNumber("ab"), wxGbLabelNumber("ba"));
    // An empty label sums to zero, and RegisterWindow refuses zero as an illegal ID.
    EXPECT_EQ(0, wxGbLabelNumber(""));
    // 0xE9 reads as -23, and U+0141 keeps only its low byte 0x41.
    EXPECT_EQ(-23 + 'a', wxGbLabelNumber(wxString::FromUTF8("\xC3\xA9"
                                                            "a")));
    EXPECT_EQ(0x41, wxGbLabelNumber(wxString(wxUniChar(0x141))));
}

TEST(HasLabel, FindsLabelsOfSizersAndWindowsAfterParse)
{
    wxGuiBuilder builder("V{H{'a':inner}:row $button_up #=V{[x]:deep}}:top");
    // No tree exists before Parse, so even the label of the top sizer is unknown.
    EXPECT_FALSE(builder.HasLabel("top")) << "nothing is known before parsing";
    ASSERT_TRUE(builder.Parse());
    // Covers sizer labels ("top", "row"), a static text label ("inner"), a substitute named only
    // by "$" ("button_up") and a label inside a panel's sizer ("deep").
    for (const char* label : {"top", "row", "inner", "button_up", "deep"})
        EXPECT_TRUE(builder.HasLabel(label)) << label;
    // Labels are compared with case.
    EXPECT_FALSE(builder.HasLabel("Top"));
    EXPECT_FALSE(builder.HasLabel("missing"));
}

TEST(HasLabel, ForgetsTheTreeWhenParsingFails)
{
    LogCapture log;
    // The sizer is never closed, so parsing fails.
    wxGuiBuilder builder("V{'a':x");
    EXPECT_FALSE(builder.Parse());
    EXPECT_FALSE(builder.HasLabel("x"));
    // A failed parse leaves no root, so nothing of the partial tree survives.
    EXPECT_EQ(nullptr, builder.GetRoot());
}

TEST(RegisterWindow, RefusesNonPositiveAndRepeatedNumbers)
{
    struct Step
    {
        wxString label;
        bool accepted;
        const char* error;
    };
    // The steps run in order on one builder. "ab" is new, "ba" sums to the same number and is
    // refused, "" (0) and "é" (-23) are not positive, "button_up" (992) is new, and "ab" is then
    // refused again.
    const Step steps[] = {
        {"ab", true, nullptr},           {"ba", false, "Stub window ID already registered!"},
        {"", false, "Illegal stub ID!"}, {wxString::FromUTF8("\xC3\xA9"), false, "Illegal stub ID!"},
        {"button_up", true, nullptr},    {"ab", false, "Stub window ID already registered!"},
    };
    LogCapture log;
    wxGuiBuilder builder("V{$ab}");
    for (const Step& step : steps)
    {
        // Cleared so that each step is checked against its own messages only.
        log.Clear();
        EXPECT_EQ(step.accepted, builder.RegisterWindow(wxGbWindowStub(step.label, nullptr))) << step.label;
        // An accepted step must log nothing.
        const std::vector<wxString> expected = step.error ? std::vector<wxString>{step.error} : std::vector<wxString>{};
        EXPECT_EQ(expected, log.Errors()) << step.label;
    }
}

TEST(NestingLimit, AcceptsTheLimitAndRefusesOneLevelMore)
{
    LogCapture log;
    // Exactly MaxDepth levels must still parse without any error.
    wxGuiBuilder deepest(Nested(wxGbParseBuffer::MaxDepth));
    EXPECT_TRUE(deepest.Parse());
    EXPECT_TRUE(log.Errors().empty());

    wxGuiBuilder tooDeep(Nested(wxGbParseBuffer::MaxDepth + 1));
    EXPECT_FALSE(tooDeep.Parse());
    const std::vector<wxString> errors = log.Errors();
    // The messages climb outward from the refused sizer, so at least the three from the innermost
    // level come before the top sizer's message.
    ASSERT_GE(errors.size(), 3u);
    // The refused sizer starts at index 400: two characters per level.
    EXPECT_EQ("At Row 1, Col 401 (Pos 400) - Sizers nested deeper than 200 levels", errors[0]);
    EXPECT_EQ("At Row 1, Col 401 (Pos 400) - Unknown type of sizer found!", errors[1]);
    EXPECT_EQ("At Row 1, Col 401 (Pos 400) - Unable to parse sizer item", errors[2]);
    // Whatever the depth, the last message is always the top sizer's, at position 0.
    EXPECT_EQ("At Row 1, Col 1 (Pos 0) - Error parsing the top sizer", errors.back());
}

TEST(NestingLimit, CountsSizersInsidePanelsAndNotebooks)
{
    wxString text;
    // Even steps add one sizer. Odd steps add a notebook holding a panel with one sizer, so the
    // text holds MaxDepth sizers in all and is never closed.
    for (int i = 0; i < wxGbParseBuffer::MaxDepth; ++i)
        text += i % 2 ? "T{#=V{" : "V{";
    LogCapture log;
    wxGuiBuilder builder(text);
    EXPECT_FALSE(builder.Parse());
    const std::vector<wxString> errors = log.Errors();
    ASSERT_FALSE(errors.empty());
    // This text fails only at its end, so the first message is not the depth message: panels and
    // notebooks add no levels.
    EXPECT_EQ(wxNOT_FOUND, errors[0].Find("nested deeper")) << "the text ends before the limit";

    log.Clear();
    // One more sizer brings the count to MaxDepth + 1, and the limit message comes first.
    wxGuiBuilder deeper(text + "V{");
    EXPECT_FALSE(deeper.Parse());
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_NE(wxNOT_FOUND, log.Errors()[0].Find("Sizers nested deeper than 200 levels"));
}
} // namespace
