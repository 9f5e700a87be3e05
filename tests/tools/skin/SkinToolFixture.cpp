/*
 * Test helpers for running the skin tool and building skin packages. RunSkinTool starts the tool
 * binary as a child process, gathers its output lines, then its exit status and error text.
 * PackageBuilder holds the shipped skin.xml and PNG images as an ordered map from zip member name
 * to bytes. Replace, Drop and Put return the builder so edits can be chained before WriteZip packs
 * the map. Problems such as missing text or members are recorded as non-fatal test failures, so
 * the test keeps running and the failure names what was absent.
 */
#include "SkinToolFixture.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>

ToolRun RunSkinTool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {RAVELTO_SKIN_TOOL};
    auto first = args.begin();
    // The marker is only recognised as the first argument and is not passed on; "/usr/bin/env -u
    // DISPLAY" then starts the tool with DISPLAY removed from its environment.
    if (first != args.end() && *first == "--no-display")
    {
        argv = {"/usr/bin/env", "-u", "DISPLAY", RAVELTO_SKIN_TOOL};
        ++first;
    }
    argv.insert(argv.end(), first, args.end());
    ChildProcess process(argv);
    ToolRun run;
    // Reading stops at the first empty string ReadLine returns. The status and the error text are
    // taken only after that.
    for (std::string line = process.ReadLine(); !line.empty(); line = process.ReadLine())
        run.lines.push_back(line);
    run.status = process.Wait();
    run.errors = process.Errors();
    return run;
}

std::string ShippedSkinFolder()
{
    return RAVELTO_SKIN_SOURCE;
}

std::string ReadShippedFile(const std::string& relative)
{
    return ReadFileBytes(wxString::FromUTF8(ShippedSkinFolder() + "/" + relative));
}

std::string Utf16Layout(const std::string& text)
{
    std::string bytes;
    // Each byte is followed by a zero byte, so "ab" becomes 'a', 0, 'b', 0. This is right only for
    // ASCII text, because bytes of a multi-byte UTF-8 character would each be widened on their
    // own.
    for (char c : text)
    {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

PackageBuilder::PackageBuilder()
{
    m_members["skin.xml"] = ReadShippedFile("skin.xml");
    wxArrayString images;
    wxDir::GetAllFiles(wxString::FromUTF8(ShippedSkinFolder() + "/images"), &images, "*.png");
    for (const wxString& image : images)
        m_members["images/" + image.AfterLast('/').utf8_string()] = ReadFileBytes(image);
    EXPECT_FALSE(m_members["skin.xml"].empty());
    // More than one member means at least one image was found next to skin.xml.
    EXPECT_GT(m_members.size(), 1u);
}

PackageBuilder& PackageBuilder::Replace(const std::string& from, const std::string& to)
{
    std::string& xml = m_members["skin.xml"];
    const std::string::size_type at = xml.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << "the shipped skin.xml holds no " << from;
    else
        xml.replace(at, from.size(), to);
    return *this;
}

PackageBuilder& PackageBuilder::Drop(const std::string& member)
{
    // erase returns how many entries it removed, so dropping a name that is not in the package
    // fails the test.
    EXPECT_EQ(m_members.erase(member), 1u) << member;
    return *this;
}

PackageBuilder& PackageBuilder::Put(const std::string& member, const std::string& bytes)
{
    m_members[member] = bytes;
    return *this;
}

int PackageBuilder::LineOf(const std::string& text) const
{
    const auto xml = m_members.find("skin.xml");
    if (xml == m_members.end())
        return 0;
    const std::string::size_type at = xml->second.find(text);
    if (at == std::string::npos)
        return 0;
    return 1 + static_cast<int>(std::count(xml->second.begin(), xml->second.begin() + at, '\n'));
}

std::string PackageBuilder::WriteZip(const TempDir& folder, const std::string& name) const
{
    const wxString path = folder.Sub(wxString::FromUTF8(name));
    wxFFileOutputStream file(path);
    wxZipOutputStream zip(file);
    // std::map iterates in key order, so the entries are written sorted by member name.
    for (const auto& [member, bytes] : m_members)
    {
        zip.PutNextEntry(wxString::FromUTF8(member));
        zip.Write(bytes.data(), bytes.size());
    }
    // The zip stream is closed before the file so that the zip's trailing directory reaches the
    // file before the file is closed.
    EXPECT_TRUE(zip.Close() && file.Close()) << name;
    return path.utf8_string();
}
