#include "FileList.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace
{
// Characters per block of names: a few pages, many names.
const size_t kNameBlock = 16384;
// What a reserved name is given room for: paths of a few folders and a file
// name. Longer names only take further blocks.
const size_t kUsualNameLength = 24;

std::wstring_view View(const wxString& text)
{
    return text.ToStdWstring();
}

size_t Hash(std::wstring_view name)
{
    return std::hash<std::wstring_view>()(name);
}
} // namespace

size_t FileNameIndex::Probe(std::wstring_view name, size_t hash) const
{
    const size_t mask = m_places.size() - 1;
    size_t at = hash & mask;
    while (m_places[at].slot != npos && (m_places[at].hash != hash || m_names[m_places[at].slot] != name))
        at = (at + 1) & mask;
    return at;
}

size_t FileNameIndex::Find(const wxString& name) const
{
    if (m_places.empty())
        return npos;
    const std::wstring_view view = View(name);
    return m_places[Probe(view, Hash(view))].slot;
}

size_t FileNameIndex::Add(const wxString& name, bool& added)
{
    // At most half full: a free place is never far.
    if ((m_names.size() + 1) * 2 > m_places.size())
        Grow(m_names.size() + 1);
    const std::wstring_view view = View(name);
    const size_t hash = Hash(view);
    Place& place = m_places[Probe(view, hash)];
    added = place.slot == npos;
    if (added)
    {
        place = Place{hash, m_names.size()};
        m_names.push_back(Keep(view));
    }
    return place.slot;
}

void FileNameIndex::Grow(size_t names)
{
    size_t size = 16;
    while (size < names * 2)
        size *= 2;
    if (size <= m_places.size())
        return;
    std::vector<Place> places(size, Place{0, npos});
    m_places.swap(places);
    for (const Place& place : places)
    {
        if (place.slot != npos)
            m_places[Probe(m_names[place.slot], place.hash)] = place;
    }
}

void FileNameIndex::Reserve(size_t names)
{
    Grow(names);
    m_names.reserve(names);
    // Taken before a list is read: a large allocation in the middle of
    // reading costs malloc a sweep of every small block freed so far.
    if (m_blockFree < names * kUsualNameLength)
        AddBlock(names * kUsualNameLength);
}

void FileNameIndex::Clear()
{
    m_places.clear();
    m_names.clear();
    m_blocks.clear();
    m_blockNext = nullptr;
    m_blockFree = 0;
}

std::wstring_view FileNameIndex::Keep(std::wstring_view name)
{
    if (name.empty())
        return std::wstring_view();
    if (name.size() > m_blockFree)
        AddBlock(name.size());
    wchar_t* const at = m_blockNext;
    std::memcpy(at, name.data(), name.size() * sizeof(wchar_t));
    m_blockNext += name.size();
    m_blockFree -= name.size();
    return std::wstring_view(at, name.size());
}

void FileNameIndex::AddBlock(size_t characters)
{
    const size_t length = std::max(kNameBlock, characters);
    // Left unset: every character is written before a key views it.
    m_blocks.emplace_back(new wchar_t[length]);
    m_blockNext = m_blocks.back().get();
    m_blockFree = length;
}

FileTextMap::FileTextMap()
    : m_index(std::make_shared<FileNameIndex>())
    , m_ownIndex(true)
{
}

FileTextMap::FileTextMap(std::shared_ptr<FileNameIndex> index)
    : m_index(std::move(index))
    , m_ownIndex(false)
{
}

void FileTextMap::clear()
{
    m_texts.clear();
    if (m_ownIndex)
        m_index->Clear();
}

wxString& FileTextMap::operator[](const wxString& name)
{
    bool added = false;
    return AtSlot(m_index->Add(name, added));
}

wxString& FileTextMap::AtSlot(size_t slot)
{
    // Slots are dealt out in order: the index never has one the maps
    // cannot reach by growing to its count.
    if (m_texts.size() <= slot)
        m_texts.resize(m_index->Count());
    return m_texts[slot];
}

void FileTextMap::Reserve(size_t names)
{
    if (m_ownIndex)
        m_index->Reserve(names);
}

const wxString* FileTextMap::Find(const wxString& name) const
{
    const size_t slot = SlotOf(name);
    return slot < m_texts.size() ? &m_texts[slot] : nullptr;
}

const wxString& FileTextMap::TextAt(size_t slot) const
{
    static const wxString none;
    return slot < m_texts.size() ? m_texts[slot] : none;
}

const wxString& LookUp(const FileTextMap& map, const wxString& name)
{
    return map.TextAt(map.SlotOf(name));
}

FileList::FileList(const std::shared_ptr<FileNameIndex>& index)
    : hash(index)
    , thisversion(index)
    , url(index)
    , usepath(index)
    , size(index)
    , m_index(index)
{
}

void FileList::Clear()
{
    names.clear();
    m_index->Clear();
    for (FileTextMap* map : {&hash, &thisversion, &url, &usepath, &size})
        map->clear();
}

void FileList::Reserve(size_t files)
{
    names.reserve(files);
    m_index->Reserve(files);
}

void RemovalList::Clear()
{
    names.clear();
    usepath.clear();
}

void RemovalList::Reserve(size_t files)
{
    names.reserve(files);
    usepath.Reserve(files);
}
