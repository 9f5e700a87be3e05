// ravelto-skin check: the shipped skin passes; each small fault put into a
// copy of it is found, first, with its place, and decides the exit status.
#include "SkinToolFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(SkinCheck, ShippedAndExampleSkinsPassAsPackageAndAsFolder)
{
    for (const std::string& package :
         {std::string(RAVELTO_SKIN_PACKAGE), ShippedSkinFolder(), std::string(RAVELTO_EXAMPLE_SKIN_PACKAGE),
          std::string(RAVELTO_EXAMPLE_SKIN_SOURCE)})
    {
        const ToolRun run = RunSkinTool({"check", package, "--for-updater"});
        EXPECT_EQ(run.status, 0) << package << "\n" << Joined(run.lines) << run.errors;
        EXPECT_TRUE(run.lines.empty()) << package << "\n" << Joined(run.lines);
    }
}

struct BrokenPackage
{
    const char* name;
    // Changes the shipped skin; returns the expected first line.
    std::function<std::string(PackageBuilder&)> change;
    int status;
    bool forUpdater;
    // A later line that must be there too, or null.
    const char* later = nullptr;
};

std::string At(const PackageBuilder& package, const std::string& text)
{
    return "skin.xml:" + std::to_string(package.LineOf(text));
}

const BrokenPackage BrokenPackages[] = {
    {"no skin.xml",
     [](PackageBuilder& p) {
         p.Drop("skin.xml");
         return std::string("error: skin.zip: the package holds no skin.xml at its root");
     },
     1, false},
    {"mismatched tag",
     [](PackageBuilder& p) {
         p.Replace("</Buttons>", "</Button>");
         return "error: " + At(p, "</Button>") + ": XML parsing error: 'mismatched tag' at line " +
                std::to_string(p.LineOf("</Button>"));
     },
     1, false},
    {"label used twice",
     [](PackageBuilder& p) {
         p.Replace("<label_gauge ", "<button_up/><label_gauge ");
         return "error: " + At(p, "<button_up/>") + ":5: Group Gauges: Label \"button_up\" allready in use";
     },
     1, false},
    {"frame name used twice",
     [](PackageBuilder& p) {
         p.Replace("<Buttons>", "<SimpleFrame name=\"PlayerFrame\"/><Buttons>");
         return "error: " + At(p, "<SimpleFrame name=\"PlayerFrame\"/>") +
                ":3: Frame named \"PlayerFrame\" allready in use";
     },
     1, false},
    {"image missing",
     [](PackageBuilder& p) {
         p.Drop("images/close_over.png");
         return "error: " + At(p, "<closebox") +
                ":5: closebox over image \"images/close_over.png\" is not in the package";
     },
     1, false},
    {"image that does not decode",
     [](PackageBuilder& p) {
         p.Put("images/button_over.png", "not a picture");
         return "error: " + At(p, "<button_up") +
                ":5: button_up over image \"images/button_over.png\" does not decode as an image";
     },
     1, false},
    {"image stating a size beyond the limit",
     [](PackageBuilder& p) {
         // The header claims 9000 pixels wide; the image is never decoded.
         std::string png = ReadShippedFile("images/button_over.png");
         png.replace(16, 4, std::string("\x00\x00\x23\x28", 4));
         p.Put("images/button_over.png", png);
         return "error: " + At(p, "<button_up") +
                ":5: button_up over image \"images/button_over.png\" is larger than the 8192 pixels a side "
                "the updater loads";
     },
     1, false},
    {"box image against its measure",
     [](PackageBuilder& p) {
         p.Replace("measure=\"402,9,30,26\"", "measure=\"402,9,28,26\"");
         return "warning: " + At(p, "<closebox") +
                ":5: closebox normal image \"images/close_normal.png\" is 30 x 26, its measure says 28 x 26";
     },
     0, false},
    {"control image against its size",
     [](PackageBuilder& p) {
         p.Replace("size=\"150,38\"", "size=\"150,40\"");
         return "warning: " + At(p, "<button_up") +
                ":5: button_up normal image \"images/button_normal.png\" is 150 x 38, its size says 150 x 40; "
                "it is stretched";
     },
     0, false},
    {"control outside the body",
     [](PackageBuilder& p) {
         p.Replace("pos=\"145,190\"", "pos=\"345,190\"");
         return "error: " + At(p, "<button_up") +
                ":5: button_up at 345,190,150,38 reaches outside the body of PlayerFrame (440 x 250)";
     },
     1, false},
    {"box outside the body",
     [](PackageBuilder& p) {
         p.Replace("measure=\"402,9,30,26\"", "measure=\"412,9,30,26\"");
         return "error: " + At(p, "<closebox") +
                ":5: closebox at 412,9,30,26 reaches outside the body of "
                "PlayerFrame (440 x 250)";
     },
     1, false},
    {"control across the title bar",
     [](PackageBuilder& p) {
         p.Replace("pos=\"50,160\"", "pos=\"50,20\"");
         return "warning: " + At(p, "<label_gauge") +
                ":5: label_gauge at 50,20,340,8 overlaps the title bar of PlayerFrame (45,0,316,31)";
     },
     0, false},
    {"layout file that does not parse",
     [](PackageBuilder& p) {
         p.Replace("movable=\"no\"", "movable=\"no\" guibuilder=\"content.lay\"");
         p.Put("content.lay", Utf16Layout("V{\n  'Ready' !\n}"));
         return std::string("error: content.lay:2:11: Unknown item '!' to parse");
     },
     1, false},
    {"layout file with a label used twice",
     [](PackageBuilder& p) {
         p.Replace("movable=\"no\"", "movable=\"no\" guibuilder=\"content.lay\"");
         p.Put("content.lay", Utf16Layout("V{ 'a':same 'b':same }"));
         return std::string("error: content.lay: Label 'same' is defined more then once!");
     },
     1, false, "error: content.lay: Verification error(s) encountered"},
    {"layout placing a window the updater does not have",
     [](PackageBuilder& p) {
         p.Replace("movable=\"no\"", "movable=\"no\" guibuilder=\"content.lay\"");
         p.Put("content.lay", Utf16Layout("V{ $button_up $nosuch }"));
         return std::string("error: content.lay: No assigned window for element $656");
     },
     1, true},
    {"layout file beyond the updater's cap",
     [](PackageBuilder& p) {
         p.Replace("movable=\"no\"", "movable=\"no\" guibuilder=\"content.lay\"");
         p.Put("content.lay", Utf16Layout("V{ 'Ready' }") + std::string((1 << 20) + 2, ' '));
         return "error: " + At(p, "<SimpleFrame") +
                ":3: layout file \"content.lay\" (\"guibuilder\") holds more than the 1048576 bytes the "
                "updater reads";
     },
     1, false},
    {"layout file missing",
     [](PackageBuilder& p) {
         p.Replace("movable=\"no\"", "movable=\"no\" guibuilder=\"content.lay\"");
         return "error: " + At(p, "<SimpleFrame") +
                ":3: layout file \"content.lay\" (\"guibuilder\") is not in the package";
     },
     1, false},
    {"title font not installed",
     [](PackageBuilder& p) {
         p.Replace("WenQuanYi Zen Hei", "Nowhere Sans Fantasy");
         return "warning: " + At(p, "<titlefont") +
                ":5: title font \"Nowhere Sans Fantasy\" is not installed; fontconfig falls back to \"";
     },
     0, false},
    {"transparency colour in no image",
     [](PackageBuilder& p) {
         p.Replace("<Transparency red=\"248\" green=\"250\" blue=\"252\"/>",
                   "<Transparency red=\"1\" green=\"2\" blue=\"3\"/>");
         return "warning: " + At(p, "<Transparency") + ":3: the transparency colour 1,2,3 occurs in no image";
     },
     0, false},
    {"updater's button missing",
     [](PackageBuilder& p) {
         p.Replace("<button_up ", "<button_go ");
         return "error: " + At(p, "<skin ") + ":1: the updater needs an entry \"button_up\" in Buttons";
     },
     1, true},
    {"updater's gauge of the wrong kind",
     [](PackageBuilder& p) {
         p.Replace("<Gauges>", "<Sliders>").Replace("</Gauges>", "</Sliders>");
         return "error: " + At(p, "<label_gauge") +
                ":5: \"label_gauge\" is a Sliders entry; the updater needs it in Gauges";
     },
     1, true},
    {"updater's window a bordered frame",
     [](PackageBuilder& p) {
         p.Replace("<SimpleFrame name=\"PlayerFrame\"", "<Frame name=\"PlayerFrame\"")
             .Replace("</SimpleFrame>", "</Frame>");
         return "error: " + At(p, "<Frame") + ":3: Frame piece \"top\" names no image";
     },
     1, true, "error: skin.xml:4:3: the updater's window needs a SimpleFrame named \"PlayerFrame\""},
};

TEST(SkinCheck, BrokenPackagesGiveTheirFirstLineAndStatus)
{
    for (const BrokenPackage& broken : BrokenPackages)
    {
        SCOPED_TRACE(broken.name);
        PackageBuilder builder;
        const std::string expected = broken.change(builder);
        TempDir folder;
        std::vector<std::string> args = {"check", builder.WriteZip(folder)};
        if (broken.forUpdater)
            args.push_back("--for-updater");
        const ToolRun run = RunSkinTool(args);
        EXPECT_EQ(run.status, broken.status) << Joined(run.lines) << run.errors;
        ASSERT_FALSE(run.lines.empty()) << run.errors;
        EXPECT_EQ(run.lines.front().substr(0, expected.size()), expected) << Joined(run.lines);
        if (broken.later)
        {
            EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), broken.later), run.lines.end())
                << Joined(run.lines);
        }
    }
}

TEST(SkinCheck, LayoutPlacesAnyWindowByNameUnlessForTheUpdater)
{
    PackageBuilder builder;
    builder.Replace("movable=\"no\"", "movable=\"no\" guibuilder=\"content.lay\"");
    builder.Put("content.lay", Utf16Layout("V{ 'Ready' $button_up $status_icon }"));
    TempDir folder;
    const std::string package = builder.WriteZip(folder);
    const ToolRun any = RunSkinTool({"check", package});
    EXPECT_EQ(any.status, 0) << Joined(any.lines);
    const ToolRun updater = RunSkinTool({"check", package, "--for-updater"});
    EXPECT_EQ(updater.status, 1);
    ASSERT_FALSE(updater.lines.empty());
    EXPECT_EQ(updater.lines.front().rfind("error: content.lay: No assigned window for element $", 0), 0u)
        << Joined(updater.lines);
}

TEST(SkinCheck, UpdaterNamesAreCheckedOnlyWhenAsked)
{
    PackageBuilder builder;
    builder.Replace("<button_up ", "<button_go ");
    TempDir folder;
    const std::string package = builder.WriteZip(folder);
    EXPECT_EQ(RunSkinTool({"check", package}).status, 0);
    EXPECT_EQ(RunSkinTool({"check", package, "--for-updater"}).status, 1);
}

TEST(SkinCheck, AMissingPackageAndBadArgumentsAreReported)
{
    TempDir folder;
    const ToolRun missing = RunSkinTool({"check", folder.Sub("none.zip").utf8_string()});
    EXPECT_EQ(missing.status, 1);
    ASSERT_FALSE(missing.lines.empty());
    EXPECT_EQ(missing.lines.front(), "error: none.zip: no such file or folder");
    EXPECT_EQ(RunSkinTool({"check"}).status, 2);
    EXPECT_EQ(RunSkinTool({"check", folder.Path().utf8_string(), "--bogus"}).status, 2);
}
} // namespace
