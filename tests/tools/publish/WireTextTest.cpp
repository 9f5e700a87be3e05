#include "WireText.h"

#include <gtest/gtest.h>

TEST(WireText, Utf8AndVersionTexts)
{
    const struct
    {
        const char* bytes;
        bool utf8;
    } texts[] = {
        {"plain.txt", true},
        {"\xE6\x96\x87\xE4\xBB\xB6", true}, // two CJK characters
        {"\xF0\x9F\x94\x94", true},         // outside the BMP
        {"\xC3", false},                    // cut short
        {"\xC0\xAF", false},                // overlong "/"
        {"\xE0\x80\xAF", false},            // overlong "/", three bytes
        {"\xED\xA0\x80", false},            // a lone surrogate
        {"\xF4\x90\x80\x80", false},        // above U+10FFFF
        {"caf\xE9", false},                 // Latin-1
    };
    for (const auto& text : texts)
        EXPECT_EQ(IsUtf8(text.bytes), text.utf8) << Printable(text.bytes);

    for (const char* good : {"1.0", "2.0.13-beta_2", "R7", "..1"})
        EXPECT_TRUE(IsVersionText(good)) << good;
    for (const char* bad : {"", ".", "..", "1.0/x", "1 0", "1.0\\", "1,0", "\xE4\xB8\x80"})
        EXPECT_FALSE(IsVersionText(bad)) << Printable(bad);
}

TEST(WireText, WireFormsOfFoldersAndUrlSegments)
{
    EXPECT_EQ(UsePath({}), "\\");
    EXPECT_EQ(UsePath({"sub", "dir"}), "\\sub\\dir\\");
    EXPECT_EQ(EscapeSegment("Az09-._~"), "Az09-._~");
    EXPECT_EQ(EscapeSegment("a b+c%d/e?f#g"), "a%20b%2Bc%25d%2Fe%3Ff%23g");
    EXPECT_EQ(EscapeSegment("\xE6\x96\x87"), "%E6%96%87");
    EXPECT_EQ(Printable("ok \xE6\x96\x87\xFF\n"), "ok \xE6\x96\x87\\xFF\\x0A");
}
