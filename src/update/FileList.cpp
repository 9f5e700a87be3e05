#include "FileList.h"

#include <utility>

size_t FileNameIndex::Find(const wxString& name) const
{
    const auto found = m_slots.find(name);
    return found == m_slots.end() ? npos : found->second;
}

size_t FileNameIndex::Add(const wxString& name, bool& added)
{
    const auto [slot, fresh] = m_slots.try_emplace(name, m_slots.size());
    added = fresh;
    return slot->second;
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
}

void RemovalList::Clear()
{
    names.clear();
    usepath.clear();
}
