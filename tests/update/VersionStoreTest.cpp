/*
 * Checks the local version store: reading the version from Users/Users.xml under the installation,
 * creating an empty store on the first read, writing the store byte for byte with escaping, and
 * creating files together with their folders. The read cases are table-driven: each case wipes the
 * Users folder, writes content if the case has any, and compares what is read. The write tests
 * call ReadLocalVersion first so that the store and its folder exist, because a write into a
 * missing Users folder is expected to fail.
 */
#include "EngineFixture.h"

#include "update/VersionStore.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace
{
struct ReadCase
{
    const char* label;
    const char* content; // null: no file at all
    const char* expected;
};

// A read gives "0" when there is no usable version: the file is missing, empty, malformed, or its
// root has no child or the child has no version attribute. Otherwise it gives the version
// attribute of the root's first child, whatever that child is named.
const ReadCase kReadCases[] = {
    {"missing file", nullptr, "0"},
    {"empty file", "", "0"},
    {"not well-formed", "<users><user version=\"1\">", "0"},
    {"ordinary", "<?xml version=\"1.0\"?><users Version=\"1.0\"><user name=\"N\" version=\"3.2.1\"/></users>", "3.2.1"},
    {"indented", "<users>\n  <user version=\"5\"/>\n</users>\n", "5"},
    {"root of another case", "<Users><user version=\"4\"/></Users>", ""},
    {"first child of another name", "<users><other version=\"7\"/><user version=\"8\"/></users>", "7"},
    {"no version attribute", "<users><user name=\"N\"/></users>", "0"},
    {"root without children", "<users Version=\"1.0\"/>", "0"},
};

class VersionStoreTest : public EngineTest
{
protected:
    // Tests compare this path with LocalVersionPath, so a change to either one shows up.
    wxString StorePath() const { return InInstallation("Users/Users.xml"); }
};
} // namespace

TEST_F(VersionStoreTest, ReadOutcomes)
{
    for (const ReadCase& c : kReadCases)
    {
        SCOPED_TRACE(c.label);
        // Each case starts without a Users folder, so a store left by the previous case, or
        // created by its read, cannot carry over.
        wxFileName::Rmdir(InInstallation("Users"), wxPATH_RMDIR_RECURSIVE);
        if (c.content != nullptr)
            m_folder.Write("Users/Users.xml", c.content);
        // Checked in every case, so the path stays the same whatever state the file is in.
        EXPECT_EQ(LocalVersionPath(), StorePath());
        EXPECT_EQ(ReadLocalVersion(), Text(c.expected));
    }
}

TEST_F(VersionStoreTest, FirstReadCreatesEmptyStoreAndFolder)
{
    // Neither the folder nor the file exists yet; the single read has to create both.
    ASSERT_FALSE(wxFileName::DirExists(InInstallation("Users")));
    EXPECT_EQ(ReadLocalVersion(), "0");
    ASSERT_TRUE(wxFileName::FileExists(StorePath()));
    EXPECT_EQ(ReadFileBytes(StorePath()), "");
    // The empty file stays and keeps reading as "0".
    EXPECT_EQ(ReadLocalVersion(), "0");
}

TEST_F(VersionStoreTest, FolderInPlaceOfTheFileIsNoStore)
{
    // A directory at the store's path reads as "0", and the read leaves that directory in place.
    ASSERT_TRUE(wxFileName::Mkdir(StorePath(), 0755, wxPATH_MKDIR_FULL));
    EXPECT_EQ(ReadLocalVersion(), "0");
    EXPECT_TRUE(wxFileName::DirExists(StorePath()));
}

TEST_F(VersionStoreTest, WriteIsByteExactAndReadsBack)
{
    // Creates the Users folder, without which the write below would fail.
    ReadLocalVersion();
    EXPECT_TRUE(WriteLocalVersion("N", "2.0"));
    // Exact layout: an XML declaration naming utf-8, a root with Version 1.0, one user element
    // indented by two spaces, and a single newline after each line.
    EXPECT_EQ(ReadFileBytes(StorePath()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                          "<users Version=\"1.0\">\n"
                                          "  <user name=\"N\" version=\"2.0\"/>\n"
                                          "</users>\n");
    EXPECT_EQ(ReadLocalVersion(), "2.0");
}

TEST_F(VersionStoreTest, EscapedValuesRoundTrip)
{
    ReadLocalVersion();
    const wxString name = Text("铃声 & <co> \"x\"\t\r\n'");
    const wxString version = Text("1&<2>\"3\"");
    WriteLocalVersion(name, version);
    // Escaping in attributes: &, <, > and double quotes become entities. Tab, CR and LF become hex
    // character references so that XML attribute normalisation does not turn them into spaces. The
    // single quote stays as it is, and non-ASCII characters are written as raw UTF-8 bytes.
    EXPECT_EQ(ReadFileBytes(StorePath()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<users Version=\"1.0\">\n"
              "  <user name=\"\xe9\x93\x83\xe5\xa3\xb0 &amp; &lt;co&gt; &quot;x&quot;&#x9;&#xD;&#xA;'\" "
              "version=\"1&amp;&lt;2&gt;&quot;3&quot;\"/>\n"
              "</users>\n");
    EXPECT_EQ(ReadLocalVersion(), version);
}

TEST_F(VersionStoreTest, WriteThatCannotHappenSaysSo)
{
    // There was no prior read, so there is no Users folder; the write reports failure and does not
    // create the folder.
    EXPECT_FALSE(WriteLocalVersion("N", "2.0")) << "no Users folder";
    EXPECT_FALSE(wxFileName::Exists(InInstallation("Users")));

    ASSERT_TRUE(wxFileName::Mkdir(InInstallation("Users/Users.xml"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    EXPECT_FALSE(WriteLocalVersion("N", "2.0")) << "a folder in the store's place";
    EXPECT_TRUE(wxFileName::DirExists(InInstallation("Users/Users.xml")));
    wxArrayString files;
    // wxDIR_HIDDEN is needed so that a dot-named temporary file would also be found.
    wxDir::GetAllFiles(InInstallation("Users"), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_TRUE(files.empty()) << "no temporary file left";
}

TEST_F(VersionStoreTest, WriteReplacesOldStoreAndLeavesNoTemporaryFile)
{
    m_folder.Write("Users/Users.xml", "<users><user version=\"1\"/></users>");
    EXPECT_TRUE(WriteLocalVersion("N", "2"));
    EXPECT_EQ(ReadLocalVersion(), "2");
    wxArrayString files;
    wxDir::GetAllFiles(InInstallation("Users"), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    // Exactly one file remains: the replaced store, with no temporary copy beside it.
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(VersionStoreTest, CreateFileWithFolders)
{
    // The doubled slash is accepted, and all three missing folders a, b and c are created.
    const wxString nested = InInstallation("a/b//c/file.txt");
    EXPECT_TRUE(CreateFileWithFolders(nested, false));
    EXPECT_TRUE(wxFileName::FileExists(nested));

    const wxString existing = m_folder.Write("kept.txt", "old");
    // With false, an existing file is left untouched and false is returned; with true, the file is
    // truncated to empty.
    EXPECT_FALSE(CreateFileWithFolders(existing, false));
    EXPECT_EQ(ReadFileBytes(existing), "old");
    EXPECT_TRUE(CreateFileWithFolders(existing, true));
    EXPECT_EQ(ReadFileBytes(existing), "");

    m_folder.Write("plain", "x");
    // A regular file in the place of a needed folder makes the creation fail.
    EXPECT_FALSE(CreateFileWithFolders(InInstallation("plain/below.txt"), false));
}
