// The manager over a loaded package: the transparent colour, image loading
// and the default images of controls.
#include <gtest/gtest.h>
#include <wx/mstream.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "skin/SkinButton.h"
#include "skin/SkinGauge.h"
#include "skin/SkinManager.h"
#include "skin/SkinStaticText.h"

namespace
{

class SkinManagerTest : public testing::Test
{
protected:
    // The manager is a singleton. Destroying it after each test means the next Get() starts from a
    // manager with no package loaded.
    ~SkinManagerTest() override { SkinManager::Destroy(); }

    TempDir m_dir;
};

// Each component is cut to its lowest eight bits: 256 gives 0, 300 gives 300 - 256 = 44, and -1
// gives 255. With no element, the colour is 255,0,255, and the alpha is opaque in every case.
TEST_F(SkinManagerTest, TransparencyComponentsKeepTheirLowestEightBits)
{
    const struct
    {
        const char* element;
        wxColour expected;
    } cases[] = {
        {"", wxColour(255, 0, 255)},
        {"<Transparency red=\"256\"/>", wxColour(0, 0, 0)},
        {"<Transparency red=\"255\"/>", wxColour(255, 0, 0)},
        {"<Transparency red=\"300\" green=\"12\" blue=\"-1\"/>", wxColour(44, 12, 255)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        ASSERT_TRUE(
            SkinManager::Get()->LoadSkin(WriteZipPackage(m_dir, "colour.zip", {{"skin.xml", SkinXml(c.element)}})));
        EXPECT_EQ(Rgb(SkinManager::Get()->GetTransparentColour()), Rgb(c.expected));
        EXPECT_EQ(SkinManager::Get()->GetTransparentColour().Alpha(), wxALPHA_OPAQUE);
        // Without this, the next case's load would start from the previous case's manager rather
        // than a fresh one.
        SkinManager::Destroy();
    }
}

TEST_F(SkinManagerTest, DestroyForgetsTheSkin)
{
    ASSERT_TRUE(SkinManager::Get()->LoadSkin(WriteZipPackage(
        m_dir, "s.zip", {{"skin.xml", SkinXml("<Transparency green=\"9\"/><Buttons><ok/></Buttons>")}})));
    SkinManager::Destroy();
    // The Get() after Destroy builds a new manager, which has the default colour and no control
    // records.
    EXPECT_EQ(Rgb(SkinManager::Get()->GetTransparentColour()), "255,0,255");
    EXPECT_EQ(SkinManager::Get()->FindControlSkin("ok"), nullptr);
}

// A row of four pixels whose alpha runs 0, 127, 128, 255.
wxImage AlphaRow()
{
    wxImage image = SolidImage(4, 1, wxColour(10, 20, 30));
    // SetAlpha() with no arguments adds an alpha channel first, which the per-pixel SetAlpha calls
    // need.
    image.SetAlpha();
    const unsigned char alphas[] = {0, 127, 128, 255};
    for (int x = 0; x < 4; ++x)
        image.SetAlpha(x, 0, alphas[x]);
    return image;
}

// Pixels 0 and 2 are the colour 44,0,44 (300,0,300 cut to eight bits), the
// others plain magenta, which is then not transparent.
wxImage KeyedRow()
{
    wxImage image = SolidImage(4, 1, wxColour(255, 0, 255));
    image.SetRGB(0, 0, 44, 0, 44);
    image.SetRGB(2, 0, 44, 0, 44);
    return image;
}

std::string MaskedPixels(const wxImage& image)
{
    std::string masked;
    // One character per pixel of row 0: 'T' where the toolkit reports the pixel as transparent,
    // 'o' otherwise.
    for (int x = 0; x < image.GetWidth(); ++x)
        masked += image.IsTransparent(x, 0) ? 'T' : 'o';
    return masked;
}

// The skin's colour 300,0,300 becomes 44,0,44, so the keyed pixels 0 and 2 are masked ("ToTo"). In
// the alpha row, alphas 0 and 127 become masked and 128 and 255 stay opaque ("TToo"). BMP bytes
// under a .png name still decode, while broken or absent files yield an invalid image.
TEST_F(SkinManagerTest, LoadImageDecodesByContentAndMasksTransparentPixels)
{
    const PackageFiles files = {
        {"skin.xml", SkinXml("<Transparency red=\"300\" blue=\"300\"/>")},
        {"alpha.png", EncodeImage(AlphaRow())},
        {"keyed.png", EncodeImage(KeyedRow())},
        {"keyed.bmp", EncodeImage(KeyedRow(), wxBITMAP_TYPE_BMP)},
        {"named-wrongly.png", EncodeImage(KeyedRow(), wxBITMAP_TYPE_BMP)},
        {"broken.png", "not an image"},
    };
    const wxString zip = WriteZipPackage(m_dir, "images.zip", files);
    const wxString folder = WriteFolderPackage(m_dir, "images", files);
    const struct
    {
        const char* name;
        const char* masked;
    } cases[] = {
        {"alpha.png", "TToo"},         {"keyed.png", "ToTo"}, {"keyed.bmp", "ToTo"},
        {"named-wrongly.png", "ToTo"}, {"broken.png", ""},    {"absent.png", ""},
    };
    // The same expectations must hold for the zip archive and for the plain folder.
    for (const wxString& package : {zip, folder})
    {
        // Destroying first makes the folder round load into a fresh manager rather than the one
        // still holding the zip package.
        SkinManager::Destroy();
        ASSERT_TRUE(SkinManager::Get()->LoadSkin(package));
        for (const auto& c : cases)
        {
            SCOPED_TRACE(package + " " + c.name);
            // Keeps the toolkit's own messages about the broken and absent files out of the test
            // output.
            wxLogNull quiet;
            const wxImage image = SkinManager::Get()->LoadImage(SkinManager::Get()->GetBasePath() + c.name);
            EXPECT_EQ(image.IsOk() ? MaskedPixels(image) : "", c.masked);
            if (image.IsOk())
            {
                // The alpha channel has been turned into a mask, so none is left on the image.
                EXPECT_FALSE(image.HasAlpha());
            }
        }
    }
}

// The expected image is decoded from the same bytes and given ConvertAlphaToMask directly. The
// manager's result must match it in the mask colour, the masked pixels and the stored colours.
TEST_F(SkinManagerTest, AlphaIsMaskedInTheColourTheToolkitPicks)
{
    // The toolkit takes the first colour from 1,0,0 up that no pixel has.
    const struct
    {
        const char* what;
        std::vector<wxColour> taken;
    } cases[] = {
        {"no pixel of 1,0,0", {}},
        {"1,0,0 taken", {wxColour(1, 0, 0)}},
        {"1,0,0 and 2,0,0 taken, even where masked", {wxColour(2, 0, 0), wxColour(1, 0, 0)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxImage source = AlphaRow();
        // The taken colours overwrite pixels from x = 0. In the third case, pixel 0 (alpha 0, so
        // masked) gets 2,0,0 and pixel 1 gets 1,0,0.
        for (size_t x = 0; x < c.taken.size(); ++x)
            source.SetRGB(static_cast<int>(x), 0, c.taken[x].Red(), c.taken[x].Green(), c.taken[x].Blue());
        const std::string encoded = EncodeImage(source);
        ASSERT_TRUE(SkinManager::Get()->LoadSkin(
            WriteZipPackage(m_dir, "alpha.zip", {{"skin.xml", SkinXml("")}, {"a.png", encoded}})));
        const wxImage image = SkinManager::Get()->LoadImage(SkinManager::Get()->GetBasePath() + "a.png");

        wxImage expected;
        wxMemoryInputStream content(encoded.data(), encoded.size());
        ASSERT_TRUE(expected.LoadFile(content, wxBITMAP_TYPE_PNG));
        ASSERT_TRUE(expected.ConvertAlphaToMask());
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(Rgb(wxColour(image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue())),
                  Rgb(wxColour(expected.GetMaskRed(), expected.GetMaskGreen(), expected.GetMaskBlue())));
        EXPECT_EQ(MaskedPixels(image), MaskedPixels(expected));
        // The 12 bytes are the RGB of all four pixels, so the colour written into masked pixels is
        // compared as well.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.GetData()), 12),
                  std::string(reinterpret_cast<const char*>(expected.GetData()), 12));
    }
}

using DefaultSkinTest = SkinScreenTest;

wxString Colours(const wxSkinWindow* window)
{
    // Builds one word per slot, in the order normal, pressed, over, disabled: "WxH:r,g,b" of the
    // top-left pixel, or "null" when the image is invalid. Trim drops the last space.
    wxString text;
    for (const wxImage* image :
         {&window->GetNormalImage(), &window->GetPressedImage(), &window->GetOverImage(), &window->GetDisabledImage()})
    {
        text += image->IsOk()
                    ? wxString::Format("%dx%d:%s ", image->GetWidth(), image->GetHeight(),
                                       Rgb(wxColour(image->GetRed(0, 0), image->GetGreen(0, 0), image->GetBlue(0, 0))))
                    : wxString("null ");
    }
    return text.Trim();
}

TEST_F(DefaultSkinTest, ControlsTakeTheDefaultImagesOfTheirKind)
{
    {
        const wxSkinButton button(m_panel, wxID_ANY);
        // Before any package, a button gets only a 1 x 1 black normal image.
        EXPECT_EQ(Colours(&button), "1x1:0,0,0 null null null") << "before any package";
    }

    LogCapture log;
    // The gauge record maps foreground to normal, background to pressed and disabled to the fourth
    // slot, so the gauge's over slot stays null. The button's absent.png also leaves a null slot.
    LoadPackage("<Buttons><default normal=\"n.png\" pressed=\"p.png\" over=\"o.png\" disabled=\"absent.png\"/>"
                "</Buttons><Gauges><default foreground=\"n.png\" background=\"p.png\" disabled=\"o.png\"/></Gauges>"
                "<Panels><default background=\"n.png\"/></Panels>",
                {{"n.png", EncodeImage(SolidImage(4, 2, wxColour(1, 2, 3)))},
                 {"p.png", EncodeImage(SolidImage(4, 2, wxColour(4, 5, 6)))},
                 {"o.png", EncodeImage(SolidImage(4, 2, wxColour(7, 8, 9)))}});
    const wxSkinButton button(m_panel, wxID_ANY);
    EXPECT_EQ(Colours(&button), "4x2:1,2,3 4x2:4,5,6 4x2:7,8,9 null");
    const wxSkinGauge gauge(m_panel, wxID_ANY);
    EXPECT_EQ(Colours(&gauge), "4x2:1,2,3 4x2:4,5,6 null 4x2:7,8,9");
    // No entry can carry the static text's key, whatever the package holds.
    const wxSkinStaticText text(m_panel, "text");
    // AfterFirst(' ') skips the normal image, so only the other three slots are compared.
    EXPECT_EQ(Colours(&text).AfterFirst(' '), "null null null");
    EXPECT_TRUE(log.Errors().empty()) << "missing default images are not reported";
}

TEST_F(DefaultSkinTest, AFileNamedTwiceIsDecodedOnceUntilThePackageIsLoadedAgain)
{
    LoadPackage("<Buttons><default normal=\"n.png\" pressed=\"n.png\" over=\"broken.png\" "
                "disabled=\"broken.png\"/></Buttons><Gauges><default foreground=\"n.png\"/></Gauges>",
                {{"n.png", EncodeImage(SolidImage(4, 2, wxColour(1, 2, 3)))}, {"broken.png", "not an image"}});
    const wxSkinButton first(m_panel, wxID_ANY);
    const wxSkinButton second(m_panel, wxID_ANY);
    const wxSkinGauge gauge(m_panel, wxID_ANY);
    EXPECT_EQ(Colours(&first), "4x2:1,2,3 4x2:1,2,3 null null");
    // IsSameAs holds when the images share their data, so n.png was decoded once and handed to
    // every slot and window that names it.
    EXPECT_TRUE(first.GetPressedImage().IsSameAs(first.GetNormalImage()));
    EXPECT_TRUE(second.GetNormalImage().IsSameAs(first.GetNormalImage()));
    EXPECT_TRUE(gauge.GetNormalImage().IsSameAs(first.GetNormalImage()));

    // The same package path, rewritten with other files under the same
    // names: the records stay, the files are read anew, and the windows keep
    // what they were given.
    LoadPackage("", {{"n.png", EncodeImage(SolidImage(6, 3, wxColour(9, 8, 7)))},
                     {"broken.png", EncodeImage(SolidImage(2, 2, wxColour(5, 5, 5)))}});
    const wxSkinButton third(m_panel, wxID_ANY);
    EXPECT_EQ(Colours(&third), "6x3:9,8,7 6x3:9,8,7 2x2:5,5,5 2x2:5,5,5");
    EXPECT_EQ(Colours(&first), "4x2:1,2,3 4x2:1,2,3 null null");
}

// Decodes images of a format of its own, "RVTEST" and three colour bytes,
// into 2 x 1 pixels of that colour, noting which thread read each file: by
// its colour, or as "broken" when the colour is missing.
class RecordingHandler : public wxImageHandler
{
public:
    static std::string Encode(unsigned char red, unsigned char green, unsigned char blue)
    {
        // Nine bytes: the six magic bytes followed by the red, green and blue bytes.
        return std::string("RVTEST") + static_cast<char>(red) + static_cast<char>(green) + static_cast<char>(blue);
    }

    RecordingHandler()
    {
        // The fixture removes the handler by this name.
        SetName("recording");
        // The type is a number above wxBITMAP_TYPE_ANY, away from the toolkit's own types.
        SetType(static_cast<wxBitmapType>(wxBITMAP_TYPE_ANY + 100));
    }

    std::map<std::string, std::vector<std::thread::id>> Reads() const
    {
        // Returns a copy taken under the lock, because decoding on another thread may still be
        // adding reads.
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_reads;
    }

    bool LoadFile(wxImage* image, wxInputStream& stream, bool, int) override
    {
        unsigned char bytes[9];
        // With fewer than nine bytes, ReadAll fails, the image is left untouched, the read is
        // recorded as "broken" and false is returned. A file holding only "RVTEST" takes this
        // path.
        const bool whole = stream.ReadAll(bytes, sizeof bytes);
        const wxColour colour = whole ? wxColour(bytes[6], bytes[7], bytes[8]) : wxColour();
        if (whole)
            *image = SolidImage(2, 1, colour);
        // The lock is needed because LoadFile runs both on the decoding thread and on the test's
        // own thread.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_reads[whole ? Rgb(colour) : "broken"].push_back(std::this_thread::get_id());
        return whole;
    }

protected:
    // The toolkit picks a handler by content through this check, since the package files end in
    // .img.
    bool DoCanRead(wxInputStream& stream) override
    {
        char magic[6];
        return stream.ReadAll(magic, sizeof magic) && std::string(magic, sizeof magic) == "RVTEST";
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<std::thread::id>> m_reads;
};

class DecodeAheadTest : public SkinScreenTest
{
protected:
    DecodeAheadTest()
        : m_handler(new RecordingHandler)
    {
        // Inserting puts the handler first in the toolkit's list, which takes ownership of it.
        // After RemoveHandler deletes it, m_handler must no longer be used.
        wxImage::InsertHandler(m_handler);
    }
    ~DecodeAheadTest() override
    {
        // Nothing may still decode with the handler about to go.
        SkinManager::Destroy();
        wxImage::RemoveHandler("recording");
    }

    RecordingHandler* m_handler;
};

TEST_F(DecodeAheadTest, TheNamedSkinsAreDecodedOnAnotherThreadOnceAndOnlyThey)
{
    LoadPackage("<SimpleFrame name=\"Frame\" skin=\"body.img\">"
                "<closebox measure=\"1,1,2,1\" normal=\"shared.img\"/></SimpleFrame>"
                "<Buttons><button_up normal=\"shared.img\" pressed=\"pressed.img\" over=\"broken.img\"/>"
                "<other normal=\"unused.img\"/></Buttons>",
                {{"body.img", RecordingHandler::Encode(1, 1, 1)},
                 {"shared.img", RecordingHandler::Encode(2, 2, 2)},
                 {"pressed.img", RecordingHandler::Encode(3, 3, 3)},
                 {"unused.img", RecordingHandler::Encode(4, 4, 4)},
                 {"broken.img", "RVTEST"}});
    // Frame needs body.img and shared.img. button_up needs shared.img, pressed.img and broken.img.
    // "missing" names no record and adds nothing.
    SkinManager::Get()->DecodeAhead({"Frame", "button_up", "missing"});

    wxSkinButton button(m_panel, wxID_ANY);
    SkinManager::Get()->AssignSkin("button_up", &button);
    SkinManager::Get()->ApplySkins();
    // The over slot is null because broken.img fails, and the disabled slot is null because the
    // record names no image.
    EXPECT_EQ(Colours(&button), "2x1:2,2,2 2x1:3,3,3 null null");

    const std::thread::id here = std::this_thread::get_id();
    const auto reads = m_handler->Reads();
    for (const char* colour : {"1,1,1", "2,2,2", "3,3,3"})
    {
        ASSERT_EQ(reads.count(colour), 1u) << colour;
        ASSERT_EQ(reads.at(colour).size(), 1u) << colour;
        // Each file was read exactly once, on a thread other than the test's. shared.img, named by
        // two skins, is included.
        EXPECT_NE(reads.at(colour).front(), here) << colour;
    }
    EXPECT_EQ(reads.count("4,4,4"), 0u) << "no skin that was named uses it";
    // Read ahead and failing, it is read again where it is used, where its
    // failure is told as it always was.
    ASSERT_EQ(reads.count("broken"), 1u);
    // broken.img is read once ahead, on the other thread, and again on the test's thread during
    // ApplySkins.
    ASSERT_EQ(reads.at("broken").size(), 2u);
    EXPECT_NE(reads.at("broken").front(), here);
    EXPECT_EQ(reads.at("broken").back(), here);
}

TEST_F(DecodeAheadTest, ALoadOrTheEndOfTheManagerWaitsForTheDecoding)
{
    PackageFiles files;
    std::string skins;
    std::vector<wxString> names;
    // Fifty button skins, each naming its own file, so there is enough decoding for the waiting to
    // show in the counts.
    for (int i = 0; i < 50; ++i)
    {
        const wxString file = wxString::Format("b%d.img", i);
        // The colour i,0,0 gives each file a key of its own in the handler's record of reads.
        files[file] = RecordingHandler::Encode(static_cast<unsigned char>(i), 0, 0);
        names.push_back(wxString::Format("s%d", i));
        skins += wxString::Format("<%s normal=\"%s\"/>", names.back(), file).utf8_string();
    }
    files["skin.xml"] = SkinXml("<Buttons>" + skins + "</Buttons>");
    const wxString many = WriteZipPackage(m_dir, "many.zip", files);
    const wxString other =
        WriteZipPackage(m_dir, "other.zip", {{"skin.xml", SkinXml("")}, {"b0.img", RecordingHandler::Encode(9, 9, 9)}});
    // Counts only the reads of many.zip's files, leaving out other.zip's b0.img, which decodes to
    // 9,9,9.
    const auto readsOfMany = [this] {
        size_t reads = 0;
        for (const auto& [colour, threads] : m_handler->Reads())
            reads += colour == "9,9,9" ? 0 : threads.size();
        return reads;
    };

    ASSERT_TRUE(SkinManager::Get()->LoadSkin(many));
    SkinManager::Get()->DecodeAhead(names);
    SkinManager::Destroy();
    EXPECT_EQ(readsOfMany(), 50u) << "the end of the manager waits";

    ASSERT_TRUE(SkinManager::Get()->LoadSkin(many));
    SkinManager::Get()->DecodeAhead(names);
    ASSERT_TRUE(SkinManager::Get()->LoadSkin(other));
    // LoadSkin had to wait for the second round of 50 reads, making 100 reads of many's files.
    EXPECT_EQ(readsOfMany(), 100u) << "a load waits";
    wxSkinButton button(m_panel, wxID_ANY);
    SkinManager::Get()->AssignSkin("s0", &button);
    SkinManager::Get()->ApplySkins();
    // s0's record from many.zip stays, but its image is read from other.zip. The 0,0,0 decoded
    // ahead from the package before is not used.
    EXPECT_EQ(Colours(&button), "2x1:9,9,9 null null null") << "what was decoded ahead was the package before's";
}

} // namespace
