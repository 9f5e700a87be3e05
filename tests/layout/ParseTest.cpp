// Descriptions read into item trees, or refused with their messages in
// order; no display is involved.
#include <gtest/gtest.h>

#include <vector>

#include "LayoutDump.h"
#include "TestSupport.h"
#include "layout/GuiBuilder.h"

namespace
{
using Messages = std::vector<wxString>;

// Rows and columns count from 1 and positions from 0. At(1, 3, 2, ...) is the third character of
// the first line, right after "V{".
wxString At(int row, int column, int index, const wxString& message)
{
    return wxString::Format("At Row %d, Col %d (Pos %d) - ", row, column, index) + message;
}

// Appends `more` after `first`; `first` is taken by value so the caller's list stays unchanged.
Messages Then(Messages first, const Messages& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The messages with which a failure climbs out of a top sizer that starts
// the text.
Messages TopFails(const Messages& inner)
{
    // The inner messages come first, followed by the two messages every failed top sizer adds at
    // position 0.
    return Then(inner, {At(1, 1, 0, "Unknown type of sizer found!"), At(1, 1, 0, "Error parsing the top sizer")});
}

// ... out of the items of a top sizer written as a letter and "{".
Messages ContentsFail(const Messages& inner)
{
    // The contents of "V{" begin at index 2, so their failure is reported at column 3.
    return TopFails(Then(inner, {At(1, 3, 2, "Error parsing sizer contents")}));
}

// ... out of a window item that is the top sizer's first item.
Messages FirstItemFails(const Messages& inner)
{
    // The first item starts at index 2, so the window item's message carries the same position as
    // the contents' message.
    return ContentsFail(Then(inner, {At(1, 3, 2, "Unable to parse window item")}));
}

// ... out of a sizer nested as the top sizer's first item, whose items
// began after the "{" at index brace.
Messages NestedSizerFails(const Messages& inner, int brace)
{
    // For "V{H{?}}" brace is 3, so the nested contents start at index 4, column 5. The nested
    // sizer's own messages then point at its letter, at index 2.
    return ContentsFail(
        Then(inner, {At(1, brace + 2, brace + 1, "Error parsing sizer contents"),
                     At(1, 3, 2, "Unknown type of sizer found!"), At(1, 3, 2, "Unable to parse sizer item")}));
}

// ... out of the size of a grid that is the top sizer's first item.
Messages NestedGridSizeFails(const Messages& inner)
{
    // With the grid letter at index 2, its "(" is at index 3, and the size message points there.
    return ContentsFail(
        Then(inner, {At(1, 4, 3, "Invalid or missing row / columns size for wx(flex)GridSizer"),
                     At(1, 3, 2, "Unknown type of sizer found!"), At(1, 3, 2, "Unable to parse sizer item")}));
}

// One row of the table: `name` becomes the test name, `text` is the description, and `errors`
// lists the messages expected in the log.
struct ParseCase
{
    const char* name;
    wxString text;
    // The expected tree; empty when the text must be refused.
    wxString dump;
    // The expected error messages in the order they are logged; empty for a text that parses.
    Messages errors;
};

// Lets gtest print just the case name when it reports a parameter.
std::ostream& operator<<(std::ostream& out, const ParseCase& c)
{
    return out << c.name;
}

// Each row is a description, its expected dump and its messages. A refused row has an empty dump,
// and its messages run innermost first, because every enclosing step logs its own message after
// the one below it. For example "V{%w.2lr+,1 'A' 'B'}" sets the window defaults to flags 0x2031,
// border 2 and proportion 1 for both texts. "V{$button_up}" gets substitute number 992 from the
// label's sum. "G(3)" reads its missing column count as 0, giving (3,0).
const ParseCase Cases[] = {
    // Structure, defaults and the flags syntax.
    {"StaticText", "V{'Hello'}", "vbox[f1/5/0]{text[f1/5/0]'Hello'}", {}},
    {"LeadingBlanksAndTrailingText", " \t\n V{'a'} anything", "vbox[f1/5/0]{text[f1/5/0]'a'}", {}},
    {"WindowDirective", "V{%w.2lr+,1 'A' 'B'}", "vbox[f1/5/0]{text[2031/2/1]'A' text[2031/2/1]'B'}", {}},
    {"SizerDirectiveReachesNestedSizers", "V{%s.1t H{'x'}}", "vbox[41/1/0]{hbox[41/1/0]{text[f1/5/0]'x'}}", {}},
    {"PlainDirectiveStartsFromZero", "V{% 'x' H{}}", "vbox[0/0/0]{text[0/0/0]'x' hbox[0/0/0]{}}", {}},
    {"DirectiveAppliesToLaterItemsOnly", "V{'a' %w,2 'b'}", "vbox[f1/5/0]{text[f1/5/0]'a' text[f1/5/2]'b'}", {}},
    {"AllBordersAndCentre", "V{'A'.a-}", "vbox[f1/5/0]{text[1f1/5/0]'A'}", {}},
    {"BorderWidthAndSides", "V{'A'.12tb 'B'.l}", "vbox[f1/5/0]{text[c1/12/0]'A' text[11/5/0]'B'}", {}},
    {"AllReplacesEarlierLetters", "V{'A'.ta}", "vbox[f1/5/0]{text[f1/5/0]'A'}", {}},
    {"AlignmentCharacters",
     "V{% 'a'| 'b'>+ 'c'-/ 'd'_< 'e'^}",
     "vbox[0/0/0]{text[1/0/0]'a' text[2200/0/0]'b' text[800/0/0]'c' text[0/0/0]'d' text[0/0/0]'e'}",
     {}},
    {"ProportionAndLabel", "V{'a',3:name}:top", "vbox[f1/5/0]:top{text[f1/5/3]:name'a'}", {}},
    {"Comments", "/* head */V{'a' /* a * b */ 'b' /**/}", "vbox[f1/5/0]{text[f1/5/0]'a' text[f1/5/0]'b'}", {}},
    {"QuotedEscapes", "V{'it\\'s \\\\ on\ntwo'}", "vbox[f1/5/0]{text[f1/5/0]'it's \\ on\\ntwo'}", {}},

    // Sizer kinds.
    {"LowerCaseLetters", "v{h{}}", "vbox[f1/5/0]{hbox[f1/5/0]{}}", {}},
    {"StaticBoxes", "V'Box'{h'In'{}}", "vstatic[f1/5/0]'Box'{hstatic[f1/5/0]'In'{}}", {}},
    {"FlexGridWithGrowables", "F(2,3 r0:1 c1,2){'x'}", "flex[f1/5/0](2,3) r0:1 c1:2{text[f1/5/0]'x'}", {}},
    {"GrowableWithoutProportionIsDropped", "F(2,2 r1:1 c1){}", "flex[f1/5/0](2,2) r1:1{}", {}},
    {"GridSizes",
     "V{G(3){} g(,4){} F(0,3){}}",
     "vbox[f1/5/0]{grid[f1/5/0](3,0){} grid[f1/5/0](0,4){} flex[f1/5/0](0,3){}}",
     {}},

    // Window kinds.
    {"StandardIdLowerCase", "V{[_ok_]}", "vbox[f1/5/0]{button[f1/5/0] id=5100}", {}},
    {"StandardIdWithText",
     "V{[_OK_:'Go'] [_Index_]}",
     "vbox[f1/5/0]{button[f1/5/0]'Go' id=5100 button[f1/5/0] id=5125}",
     {}},
    {"ButtonText", "V{['Press']}", "vbox[f1/5/0]{button[f1/5/0]'Press'}", {}},
    {"ButtonWithoutBracketHasNoKind", "V{['Go' }", "vbox[f1/5/0]{none[f1/5/0]'Go'}", {}},
    {"CheckBoxes",
     "V{[x]'Remember' [X] [ ] 'Off'}",
     "vbox[f1/5/0]{check[f1/5/0]'Remember' checked check[f1/5/0] checked check[f1/5/0]'Off'}",
     {}},
    {"RadioButtons",
     "V{( )'One' (*)'Two' (.)}",
     "vbox[f1/5/0]{radio[f1/5/0]'One' radio[f1/5/0]'Two' checked radio[f1/5/0] checked}",
     {}},
    {"MultiLineText", "V{[='a' 'b'=]}", "vbox[f1/5/0]{textctrl[f1/5/0]'a\\nb' multi}", {}},
    {"MultiLineBreaksOnlyAfterFirstNonEmpty",
     "V{[== '' 'a' '' 'b']}",
     "vbox[f1/5/0]{textctrl[f1/5/0]'a\\n\\nb' multi}",
     {}},
    {"SingleLineText", "V{[-'a' 'b'] [---]}", "vbox[f1/5/0]{textctrl[f1/5/0]'ab' textctrl[f1/5/0]}", {}},
    {"Spacers",
     "V{<spc> <spc:8> <spc:8,2> <spc:,3>}",
     "vbox[f1/5/0]{spacer[f1/5/0] 5x5 spacer[f1/5/0] 8x8 spacer[f1/5/0] 8x2 spacer[f1/5/0] 5x5}",
     {}},
    {"Lines", "V{<hdiv> <vdiv>+}", "vbox[f1/5/0]{hline[f1/5/0] vline[20f1/5/0]}", {}},
    {"UnknownAngleNameHasNoKind", "V{<foo>}", "vbox[f1/5/0]{none[f1/5/0]}", {}},
    {"SubstituteByLabel", "V{$button_up}", "vbox[f1/5/0]{sub[f1/5/0]:button_up#992}", {}},
    {"SubstituteByNumber", "V{$7:named}", "vbox[f1/5/0]{sub[f1/5/0]:named#7}", {}},
    {"Notebook",
     "V{T{#'A'=V{'x'} #}}",
     "vbox[f1/5/0]{notebook[f1/5/0]{panel[f1/5/0]'A'=vbox[f1/5/0]{text[f1/5/0]'x'} panel[f1/5/0]'Tab 2'}}",
     {}},
    {"PanelKeepsOnlyFirstLabel",
     "V{#'P'.2a,4:first=H{'x'} ,1}",
     "vbox[f1/5/0]{panel[f1/5/1]:first'P'=hbox[f1/5/0]{text[f1/5/0]'x'}}",
     {}},
    {"PanelSecondLabelWins", "V{#:first=H{} :second}", "vbox[f1/5/0]{panel[f1/5/0]:second=hbox[f1/5/0]{}}", {}},
    {"PanelEqualsWithoutSizer", "V{#= 'x'}", "vbox[f1/5/0]{panel[f1/5/0] text[f1/5/0]'x'}", {}},

    // Refusals, innermost message first.
    {"EmptyText", "", "", TopFails({})},
    {"NoSizerLetter", "X{}", "", TopFails({})},
    {"BraceMustFollowLetter", "H {", "", TopFails({At(1, 2, 1, "Expected begin sizer element '{'")})},
    {"MissingBorderLetter", "V{'A'.-}", "", FirstItemFails({At(1, 7, 6, "Missing border flags!")})},
    {"MissingProportion", "V{'a',}", "", FirstItemFails({At(1, 7, 6, "Missing proportion number!")})},
    {"MissingLabel", "V{'a':}", "", FirstItemFails({At(1, 7, 6, "Missing label at end of item")})},
    {"BadSizerFlags", "V{}.", "",
     TopFails({At(1, 5, 4, "Missing border flags!"), At(1, 3, 2, "Error parsing sizer contents")})},
    {"BadDefaultFlags", "V{%.x 'a'}", "",
     ContentsFail({At(1, 5, 4, "Missing border flags!"), "Error parsing default flags!"})},
    {"TwoDirectivesInARow", "V{%w.1a %s.2a 'x'}", "", ContentsFail({At(1, 9, 8, "Unknown item '%' to parse")})},
    {"FlexGridAllZero", "F(0,0){'x'}", "",
     TopFails({At(1, 2, 1, "Invalid or missing row / columns size for wx(flex)GridSizer")})},
    {"GridWithoutSize", "G(){'x'}", "",
     TopFails({At(1, 2, 1, "Invalid or missing row / columns size for wx(flex)GridSizer")})},
    {"GridWithoutParenthesis", "G{'x'}", "",
     TopFails({At(1, 2, 1, "Invalid or missing row / columns size for wx(flex)GridSizer")})},
    {"GrowableWithoutProportionNumber", "F(2,2 r1:){}", "",
     TopFails({At(1, 2, 1, "Invalid or missing row / columns size for wx(flex)GridSizer")})},
    {"UnterminatedStaticBoxLabel", "V'Box{}", "", TopFails({At(1, 2, 1, "Error parsing label of static box sizer")})},
    {"PrematureEnd", "V{'a'", "", ContentsFail({At(1, 6, 5, "Reached premature EOF (no sizer end found)")})},
    {"UnterminatedComment", "V{'a' /* }", "",
     ContentsFail({At(1, 11, 10, "Reached premature EOF (no sizer end found)")})},
    {"NestedErrorChain", "V{H{?}}", "", NestedSizerFails({At(1, 5, 4, "Unknown item '?' to parse")}, 3)},
    {"CrLfCountsTwoRows", "V{\r\n'a'\r\n?}", "", ContentsFail({At(5, 1, 9, "Unknown item '?' to parse")})},
    {"UnterminatedStaticText", "V{'abc}", "", FirstItemFails({At(1, 3, 2, "Error while parsing static text label")})},
    {"SubstituteWithoutNumber", "V{$-}", "", FirstItemFails({At(1, 4, 3, "Error while parsing substitute number")})},
    {"SubstituteNumberTooLarge", "V{$2147483648}", "",
     FirstItemFails({At(1, 4, 3, "Error while parsing substitute number")})},
    {"ButtonIdWithoutEnd", "V{[_OK'x']}", "",
     FirstItemFails({At(1, 5, 4, "Premature end for button auto ID (missing end marker)")})},
    {"UnknownButtonId", "V{[_FOO_]}", "", FirstItemFails({At(1, 9, 8, "Unknown auto ID for button!")})},
    {"UnterminatedButtonText", "V{[_OK_'Go}", "", FirstItemFails({At(1, 8, 7, "Error while parsing button text")})},
    {"EmptyBrackets", "V{[]}", "", FirstItemFails({})},
    {"UnterminatedCheckBoxText", "V{[x] 'on}", "", FirstItemFails({At(1, 7, 6, "Error while parsing checkbox text")})},
    {"UnterminatedRadioText", "V{(*)'on}", "", FirstItemFails({At(1, 6, 5, "Error while parsing checkbox text")})},
    {"UnterminatedTextCtrlString", "V{[-'a' 'b}", "", FirstItemFails({At(1, 9, 8, "Error while parsing text")})},
    {"TextCtrlNotClosed", "V{[-'a'=]}", "", FirstItemFails({At(1, 8, 7, "End of text ctrl element expected")})},
    {"SpacerWithoutSize", "V{<spc:x>}", "",
     FirstItemFails({At(1, 8, 7, "Error parsing spacer width / height values!")})},
    {"LineNotClosed", "V{<hdiv}", "", FirstItemFails({})},
    {"UnterminatedPanelTitle", "V{#'P}", "", FirstItemFails({})},
    {"PanelSizerFails", "V{#=V{?}}", "",
     FirstItemFails({At(1, 7, 6, "Unknown item '?' to parse"), At(1, 7, 6, "Error parsing sizer contents"),
                     At(1, 5, 4, "Unknown type of sizer found!"),
                     At(1, 5, 4, "Unable to parse and assign sizer item")})},
    {"NotebookWithOtherItems", "V{T{#'A' 'x'}}", "",
     FirstItemFails({At(1, 10, 9, "Only panel items allowed in a wxNotebook item")})},
    {"NotebookPageFails", "V{T{#'A'.}}", "",
     FirstItemFails({At(1, 10, 9, "Missing border flags!"), At(1, 5, 4, "Error while parsing tabsheet item")})},

    // Hostile numbers and shapes: refused where the toolkit would assert,
    // allocate per row or overflow; the bounds themselves still read.
    {"GridAtTheBounds", "G(10000,10000){'x'}", "grid[f1/5/0](10000,10000){text[f1/5/0]'x'}", {}},
    {"LargestBorderAndSpacer",
     "V{'a'.100000a <spc:100000,100000>,10000}",
     "vbox[f1/5/0]{text[f1/100000/0]'a' spacer[f1/5/10000] 100000x100000}",
     {}},
    {"GridGivenMoreItemsThanCells", "V{G(1,1){'a' 'b' 'c'}}", "",
     NestedSizerFails({At(1, 14, 13, "Too many items for wx(flex)GridSizer of 1 x 1")}, 8)},
    {"FlexGridFullWithSpacersAndSizers", "V{F(1,2){<spc> H{} 'x'}}", "",
     NestedSizerFails({At(1, 20, 19, "Too many items for wx(flex)GridSizer of 1 x 2")}, 8)},
    {"GridWhoseCellCountOverflows", "V{G(65536,65536){'x'}}", "",
     NestedGridSizeFails({At(1, 10, 9, "Row / column count above 10000 for wx(flex)GridSizer")})},
    {"FlexGridWithHugeRowCount", "F(2147483647,1){'x'}", "",
     TopFails({At(1, 13, 12, "Row / column count above 10000 for wx(flex)GridSizer"),
               At(1, 2, 1, "Invalid or missing row / columns size for wx(flex)GridSizer")})},
    {"GridWithTooManyColumns", "G(1,10001){'x'}", "",
     TopFails({At(1, 10, 9, "Row / column count above 10000 for wx(flex)GridSizer"),
               At(1, 2, 1, "Invalid or missing row / columns size for wx(flex)GridSizer")})},
    {"HugeGrowableProportion", "F(1,1 c0:10001){}", "",
     TopFails({At(1, 15, 14, "Proportion above 10000!"),
               At(1, 2, 1, "Invalid or missing row / columns size for wx(flex)GridSizer")})},
    {"HugeSpacerWidth", "V{<spc:2147483647>}", "",
     FirstItemFails({At(1, 18, 17, "Spacer width / height above 100000 pixels!")})},
    {"HugeSpacerHeight", "V{<spc:5,100001>}", "",
     FirstItemFails({At(1, 16, 15, "Spacer width / height above 100000 pixels!")})},
    {"HugeBorder", "V{'a'.2147483647a}", "", FirstItemFails({At(1, 17, 16, "Border width above 100000 pixels!")})},
    {"HugeProportion", "V{'a',10001}", "", FirstItemFails({At(1, 12, 11, "Proportion above 10000!")})},
    {"HugeDefaultProportion", "V{%w,2147483647 'a'}", "",
     ContentsFail({At(1, 16, 15, "Proportion above 10000!"), "Error parsing default flags!"})},
    {"LowerCaseTIsNoNotebook", "V{t{}}", "", ContentsFail({At(1, 3, 2, "Unknown item 't' to parse")})},
};

// A fixture only because TEST_P needs one; it adds no setup.
class ParseTable : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTable, ReadsTreeOrReportsMessages)
{
    const ParseCase& c = GetParam();
    // Collects the errors logged while this case runs; they are read back with Errors() below.
    LogCapture log;
    wxGuiBuilder builder(c.text);
    // Parsing alone needs no frame or display.
    const bool parsed = builder.Parse();

    // Compared for every case: a successful parse must log nothing, and a refusal must log exactly
    // these messages in this order.
    EXPECT_EQ(c.errors, log.Errors());
    if (c.dump.empty())
    {
        // A refusal must also leave no root, so no half-read tree is kept.
        EXPECT_FALSE(parsed);
        EXPECT_EQ(nullptr, builder.GetRoot());
    }
    else
    {
        // ASSERT stops the case before DumpTree could dereference a null root.
        ASSERT_TRUE(parsed);
        ASSERT_NE(nullptr, builder.GetRoot());
        // The whole tree is compared as one string, so any difference in kind, flags, order or
        // nesting fails the case.
        EXPECT_EQ(c.dump, DumpTree(*builder.GetRoot()));
    }
}

// The test names come from `name`, so each name must be unique and use only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Descriptions, ParseTable, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<ParseCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });
} // namespace
