#ifndef RAVELTO_UPDATE_FILELIST_H
#define RAVELTO_UPDATE_FILELIST_H

#include <wx/string.h>

#include <deque>
#include <memory>
#include <string_view>
#include <vector>

// The distinct file names of a list, each given a slot of its own once. The
// maps of one list share it, so that a name is stored once however many
// texts the list keeps for it.
class FileNameIndex
{
public:
    static const size_t npos = static_cast<size_t>(-1);

    // The name's slot, or npos for a name never added.
    size_t Find(const wxString& name) const;
    // The name's slot, a new one for a new name; added tells which.
    size_t Add(const wxString& name, bool& added);
    size_t Count() const { return m_names.size(); }
    void Clear();
    // Room for this many names of a usual length, so that adding them
    // allocates nothing more.
    void Reserve(size_t names);

private:
    // One place of the open table: a name's hash and slot, or no slot.
    struct Place
    {
        size_t hash;
        size_t slot;
    };

    // Where the name is in the table, or the free place where it would go.
    size_t Probe(std::wstring_view name, size_t hash) const;
    // Rebuilds the table with room for this many names at half load.
    void Grow(size_t names);
    // A copy of the name's characters in the blocks, where it stays.
    std::wstring_view Keep(std::wstring_view name);
    // Starts a new block with room for at least this many characters.
    void AddBlock(size_t characters);

    // Open addressing over one array: a list of thousands of names costs a
    // few allocations instead of one per name, and a search reads one
    // place or two instead of following pointers.
    std::vector<Place> m_places; // a power of two of them, or none
    // By slot, the name, viewing the blocks.
    std::vector<std::wstring_view> m_names;
    std::vector<std::unique_ptr<wchar_t[]>> m_blocks;
    wchar_t* m_blockNext = nullptr; // the first free character of the last block
    size_t m_blockFree = 0;         // characters left from there
};

// Texts stored by file name; a name stored nothing reads as the empty text.
// Not copyable: the maps of one list share their index.
class FileTextMap
{
public:
    // A map with an index of its own.
    FileTextMap();
    explicit FileTextMap(std::shared_ptr<FileNameIndex> index);
    FileTextMap(const FileTextMap&) = delete;
    FileTextMap& operator=(const FileTextMap&) = delete;

    // The text stored under a name, stored empty first for a new name.
    wxString& operator[](const wxString& name);
    // The text at a slot of the index, which must be below its count.
    wxString& AtSlot(size_t slot);
    // The text at a slot, empty for a slot this map stored nothing at
    // (npos included): a lookup for a caller that already has the slot.
    const wxString& TextAt(size_t slot) const;
    // The text stored under a name, null when none was.
    const wxString* Find(const wxString& name) const;
    // The slot of a name in the map's index, FileNameIndex::npos when absent.
    size_t SlotOf(const wxString& name) const { return m_index->Find(name); }

    // Forgets the texts, and the names too when the index is the map's own;
    // a shared index is its list's to clear.
    void clear();
    // Room for this many names when the index is the map's own; a shared
    // index is its list's to reserve.
    void Reserve(size_t names);

private:
    std::shared_ptr<FileNameIndex> m_index;
    bool m_ownIndex;
    // By slot. A deque needs no room reserved: it grows without moving a
    // text, in pieces the size of what a list read just let go, where one
    // large block reserved ahead would be pages the system must first hand
    // over.
    std::deque<wxString> m_texts;
};

// The text stored under a name, or the empty text for a name the map lacks.
const wxString& LookUp(const FileTextMap& map, const wxString& name);

// The files of one version, or of the download plan, as the service lists
// them. The names keep the service's order and may repeat; the maps are
// keyed by the exact name and keep the first value stored for it.
struct FileList
{
    FileList()
        : FileList(std::make_shared<FileNameIndex>())
    {
    }

    std::vector<wxString> names;
    FileTextMap hash;
    FileTextMap thisversion;
    FileTextMap url;
    FileTextMap usepath;
    FileTextMap size;

    void Clear();
    // Room for this many files, so that a large list is filled without
    // growing again and again.
    void Reserve(size_t files);
    // The slot of a name in the index the maps share, a new slot for a new
    // name (added then tells so): a name's texts go in at its slot once.
    size_t AddName(const wxString& name, bool& added) { return m_index->Add(name, added); }
    // The slot of a name, FileNameIndex::npos for a name the list lacks; one
    // search serves every map of the list.
    size_t Slot(const wxString& name) const { return m_index->Find(name); }
    // How many distinct names the list has: its slots are below this.
    size_t SlotCount() const { return m_index->Count(); }

private:
    explicit FileList(const std::shared_ptr<FileNameIndex>& index);

    std::shared_ptr<FileNameIndex> m_index;
};

// The installed files that the newest version no longer has.
struct RemovalList
{
    std::vector<wxString> names;
    FileTextMap usepath;

    void Clear();
    void Reserve(size_t files);
};

#endif
