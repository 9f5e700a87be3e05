#include "EngineFixture.h"

#include "update/ReplacementFile.h"

#include <wx/filename.h>

#include <sys/stat.h>

namespace
{
int ModeOf(const wxString& path)
{
    struct stat info;
    return ::stat(path.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

struct ModeCase
{
    const char* label;
    int existingMode; // -1: no file before
    std::string content;
    int expectedMode;
};
} // namespace

TEST(ReplacementFile, CommitKeepsOrSetsPermissionBits)
{
    const ModeCase cases[] = {
        {"existing file keeps its bits", 0700, "#!/bin/sh\n", 0700},
        {"existing program stays as it was", 0640,
         std::string("\x7f"
                     "ELF",
                     4),
         0640},
        {"new plain file", -1, "data", 0644},
        {"new program", -1,
         std::string("\x7f"
                     "ELF\x02\x01",
                     6),
         0755},
        {"new script", -1, "#!/bin/sh\necho\n", 0755},
        {"new almost-script", -1, "#", 0644},
        {"new empty file", -1, "", 0644},
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const wxString target = dir.Sub("target");
        if (c.existingMode >= 0)
        {
            dir.Write("target", "old");
            ASSERT_EQ(::chmod(target.fn_str(), c.existingMode), 0);
        }
        ReplacementFile file(target);
        ASSERT_TRUE(file.IsOk());
        // Written in two pieces, so the program test sees a split header.
        const size_t half = c.content.size() / 2;
        EXPECT_TRUE(file.Write(c.content.data(), half));
        EXPECT_TRUE(file.Write(c.content.data() + half, c.content.size() - half));
        EXPECT_EQ(file.GetLength(), c.content.size());
        EXPECT_TRUE(file.Commit());
        EXPECT_EQ(ReadFileBytes(target), c.content);
        EXPECT_EQ(ModeOf(target), c.expectedMode);
    }
}

TEST(ReplacementFile, TargetUntouchedUntilCommit)
{
    TempDir dir;
    const wxString target = dir.Write("app.dll", "old");
    std::string temporary;
    {
        ReplacementFile file(target);
        ASSERT_TRUE(file.IsOk());
        temporary = file.TemporaryPath();
        EXPECT_EQ(wxFileName(wxString::FromUTF8(temporary)).GetPath(), dir.Path());
        EXPECT_TRUE(
            ReplacementFile::IsTemporaryName(wxFileName(wxString::FromUTF8(temporary)).GetFullName().utf8_string()));
        file.Write("new", 3);
        EXPECT_EQ(ReadFileBytes(target), "old");
    }
    // Gone without a commit: the old file stays, the copy is removed.
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_FALSE(wxFileName::Exists(wxString::FromUTF8(temporary)));

    ReplacementFile discarded(target);
    discarded.Write("new", 3);
    discarded.Discard();
    EXPECT_FALSE(discarded.Commit());
    EXPECT_EQ(ReadFileBytes(target), "old");

    ReplacementFile nowhere(dir.Sub("missing/app.dll"));
    EXPECT_FALSE(nowhere.IsOk());
    EXPECT_FALSE(nowhere.Write("x", 1));
    EXPECT_FALSE(nowhere.Commit());
}

TEST(ReplacementFile, TemporaryNameKeepsItsLengthWhateverTheTarget)
{
    TempDir dir;
    for (const size_t length : {1u, 40u, 242u, 255u})
    {
        SCOPED_TRACE(length);
        const wxString target = dir.Sub(wxString(length, 'n'));
        ReplacementFile file(target);
        ASSERT_TRUE(file.IsOk());
        EXPECT_EQ(wxFileName(wxString::FromUTF8(file.TemporaryPath())).GetFullName().length(), 20u);
        EXPECT_TRUE(file.Write("new", 3));
        EXPECT_TRUE(file.Commit());
        EXPECT_EQ(ReadFileBytes(target), "new");
    }
}
