// A frame's layout file and title font: what the builder and fontconfig
// make of them.
#include "CheckContext.h"

#include "layout/GbRegWindow.h"
#include "layout/GuiBuilder.h"

#include <fontconfig/fontconfig.h>

#include <wx/frame.h>
#include <wx/regex.h>

#include <memory>

namespace
{
void CollectSubstitutes(const wxGbSizerItem* sizer, std::vector<wxString>& labels);

void CollectSubstitutes(const wxGbWindowItem* window, std::vector<wxString>& labels)
{
    if (window->m_kind == wxGbWindowItem::Substitute && !window->m_label.empty())
        labels.push_back(window->m_label);
    if (window->m_sizerItem)
        CollectSubstitutes(window->m_sizerItem.get(), labels);
    for (const auto& page : window->m_pages)
        CollectSubstitutes(page.get(), labels);
}

// The labels of the "$name" places: windows the program is to hand over.
void CollectSubstitutes(const wxGbSizerItem* sizer, std::vector<wxString>& labels)
{
    for (const auto& child : sizer->m_children)
    {
        if (const auto* window = dynamic_cast<const wxGbWindowItem*>(child.get()))
            CollectSubstitutes(window, labels);
        else if (const auto* inner = dynamic_cast<const wxGbSizerItem*>(child.get()))
            CollectSubstitutes(inner, labels);
    }
}

// Builds the layout's windows inside a hidden frame, with stand-ins for the
// windows the program hands over (only the updater's, for the updater), so
// that the builder's verification speaks too.
void RealizeHidden(const CheckContext& context, wxGuiBuilder& builder)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "check");
    std::vector<wxString> labels;
    CollectSubstitutes(builder.GetRoot(), labels);
    for (const wxString& label : labels)
    {
        if (!context.forUpdater || IsUpdaterName(label))
            builder.RegisterWindow(wxGbWindowStub(label, new wxWindow(frame, wxID_ANY)));
    }
    if (builder.Realize(frame))
        frame->SetSizer(builder.GetTopSizer());
    frame->Destroy();
}
} // namespace

void CheckLayoutFile(const CheckContext& context, const wxXmlNode* frame, const wxString& fileName)
{
    std::string bytes;
    if (!context.package.ReadFile(fileName, SkinPackageReader::MaxLayoutBytes, bytes))
    {
        // The updater skips such a file without a word and shows an empty frame.
        const wxString why = context.package.HasFile(fileName)
                                 ? wxString::Format("holds more than the %lu bytes the updater reads",
                                                    static_cast<unsigned long>(SkinPackageReader::MaxLayoutBytes))
                                 : wxString("is not in the package");
        context.Error(frame, wxString::Format("layout file \"%s\" (\"guibuilder\") %s", fileName, why));
        return;
    }
    const wxString text = SkinPackageReader::DecodeLayoutText(bytes);
    if (text.StartsWith(wxString(wxUniChar(0xFEFF))))
        context.findings.Error(fileName, TextPlace{1, 1},
                               "starts with a byte-order mark, which the builder reads as text");

    LogCollector builderLog;
    wxGuiBuilder builder(text);
    if (builder.Parse())
        RealizeHidden(context, builder);
    // "At Row %i, Col %i (Pos %i) - message"
    static const wxRegEx positioned("^At Row ([0-9]+), Col ([0-9]+) \\(Pos [0-9]+\\) - (.*)$", wxRE_ADVANCED);
    for (const wxString& message : builderLog.Messages())
    {
        TextPlace place;
        wxString rest = message;
        long row = 0, column = 0;
        if (positioned.Matches(message) && positioned.GetMatch(message, 1).ToLong(&row) &&
            positioned.GetMatch(message, 2).ToLong(&column))
        {
            place = TextPlace{static_cast<int>(row), static_cast<int>(column)};
            rest = positioned.GetMatch(message, 3);
        }
        context.findings.Error(fileName, place, rest);
    }
}

namespace
{
struct PatternFree
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// The family fontconfig gives for that name: the name itself when it has
// that family, otherwise the family it falls back to.
wxString FamilyFor(const wxString& name)
{
    Pattern wanted(FcPatternCreate());
    if (!wanted)
        return wxString();
    FcPatternAddString(wanted.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(static_cast<const char*>(name.utf8_str())));
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
    if (!match)
        return wxString();
    wxString first;
    FcChar8* family = nullptr;
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i)
    {
        const wxString found = wxString::FromUTF8(reinterpret_cast<const char*>(family));
        if (found.IsSameAs(name, false))
            return found;
        if (i == 0)
            first = found;
    }
    return first;
}
} // namespace

void CheckTitleFont(const CheckContext& context, const wxXmlNode* frame)
{
    const wxXmlNode* font = LastChild(frame, "titlefont");
    if (!font)
        return;
    const wxString name = font->GetAttribute("name");
    if (name.empty())
        return;
    const wxString family = FamilyFor(name);
    if (!family.IsSameAs(name, false))
    {
        context.Warning(font, wxString::Format("title font \"%s\" is not installed; fontconfig falls back to \"%s\"",
                                               name, family.empty() ? wxString("nothing") : family));
    }
}
