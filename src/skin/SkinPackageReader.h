#ifndef RAVELTO_SKIN_SKINPACKAGEREADER_H
#define RAVELTO_SKIN_SKINPACKAGEREADER_H

#include <wx/string.h>

#include <cstddef>
#include <string>

#include "skin/SkinRecords.h"

class wxFileSystem;

// A control group of skin.xml: its element, the kind of its entries, the
// suffix that completes the label of its "default" entry (which is also the
// key under which a control of that kind finds its default images) and the
// attributes that fill the four image slots, null where the kind has no
// such image.
struct SkinControlGroup
{
    const char* element;
    SkinControlKind kind;
    const char* suffix;
    const char* slots[4];
};

// A piece of a bordered frame: its element and where its image is kept.
struct SkinFramePiece
{
    const char* element;
    wxString FrameSkin::*image;
};

// Reads skin packages without a display: skin.xml into plain records, and
// the bytes of the package's files, never more than a cap. A package is a
// file users swap and download, so every size it states is distrusted.
class SkinPackageReader
{
public:
    // Caps on what one file of a package may hold.
    static const std::size_t MaxDocumentBytes = 4 << 20;
    static const std::size_t MaxImageBytes = 32 << 20;
    static const std::size_t MaxLayoutBytes = 1 << 20;

    // Reads skin.xml from the zip package at path, or path itself as the
    // document when it is no such package, into package, which is not
    // emptied first: a frame name or control label it already holds is
    // reported and the element skipped. Errors go to the toolkit's error
    // log. True when a document root was read.
    static bool Read(const wxString& path, SkinPackage& package);
    // The same, opening the package through files: the toolkit keeps every
    // archive it opened there, with its directory, for later reads through
    // the same files.
    static bool Read(const wxString& path, SkinPackage& package, wxFileSystem& files);

    // The bytes of skin.xml, opened as Read opens it, and the prefix that
    // turns the package's file names into locations. False, with the error
    // logged, when no document opens or it holds more than
    // MaxDocumentBytes.
    static bool ReadDocument(const wxString& path, wxString& basePath, std::string& bytes);

    // The bytes of the file at a file-system location (such as a package's
    // base path followed by a file name). False when it does not open or
    // holds more than cap bytes, whatever size it declares.
    static bool ReadFile(const wxString& location, std::size_t cap, std::string& bytes);
    // The same, through files (see Read).
    static bool ReadFile(const wxString& location, std::size_t cap, std::string& bytes, wxFileSystem& files);

    // The label under which the default entry of a kind is stored.
    static wxString DefaultLabel(SkinControlKind kind);

    // The corners, edges and body of a bordered frame.
    static const SkinFramePiece FramePieces[9];

    // The group a group element or an entry kind belongs to; null for none.
    static const SkinControlGroup* FindGroup(const wxString& element);
    static const SkinControlGroup* FindGroup(SkinControlKind kind);
    // The label under which an entry of the group is stored.
    static wxString EntryLabel(const wxString& entry, const SkinControlGroup& group);

    // A layout file's text: UTF-16LE, ending at the first NUL.
    static wxString DecodeLayoutText(const std::string& bytes);

private:
    static bool ReadDocument(const wxString& path, wxString& basePath, std::string& bytes, wxFileSystem& files);
};

#endif
