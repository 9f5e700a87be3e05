#include "FileList.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Characters per block of names: a few pages, many names.
const size_t kNameBlock = 16384;

std::wstring_view View(const wxString& text)
{
    return text.ToStdWstring();
}
} // namespace

size_t FileNameIndex::Find(const wxString& name) const
{
    const auto found = m_slots.find(View(name));
    return found == m_slots.end() ? npos : found->second;
}

size_t FileNameIndex::Add(const wxString& name, bool& added)
{
    const std::wstring_view view = View(name);
    const auto found = m_slots.find(view);
    added = found == m_slots.end();
    if (!added)
        return found->second;
    const size_t slot = m_slots.size();
    m_slots.emplace(Keep(view), slot);
    return slot;
}

void FileNameIndex::Clear()
{
    m_slots.clear();
    m_blocks.clear();
    m_blockNext = nullptr;
    m_blockFree = 0;
}

std::wstring_view FileNameIndex::Keep(std::wstring_view name)
{
    if (name.empty())
        return std::wstring_view();
    if (name.size() > m_blockFree)
    {
        const size_t length = std::max(kNameBlock, name.size());
        // Left unset: every character is written before a key views it.
        m_blocks.emplace_back(new wchar_t[length]);
        m_blockNext = m_blocks.back().get();
        m_blockFree = length;
    }
    wchar_t* const at = m_blockNext;
    std::memcpy(at, name.data(), name.size() * sizeof(wchar_t));
    m_blockNext += name.size();
    m_blockFree -= name.size();
    return std::wstring_view(at, name.size());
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
    m_texts.reserve(names);
    if (m_ownIndex)
        m_index->Reserve(names);
}

const wxString* FileTextMap::Find(const wxString& name) const
{
    const size_t slot = m_index->Find(name);
    return slot < m_texts.size() ? &m_texts[slot] : nullptr;
}

const wxString& LookUp(const FileTextMap& map, const wxString& name)
{
    static const wxString none;
    const wxString* text = map.Find(name);
    return text != nullptr ? *text : none;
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
    for (FileTextMap* map : {&hash, &thisversion, &url, &usepath, &size})
        map->Reserve(files);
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
