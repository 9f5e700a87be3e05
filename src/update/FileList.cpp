#include "FileList.h"

const wxString& LookUp(const FileTextMap& map, const wxString& name)
{
    static const wxString none;
    const FileTextMap::const_iterator found = map.find(name);
    return found == map.end() ? none : found->second;
}

void FileList::Clear()
{
    names.clear();
    hash.clear();
    thisversion.clear();
    url.clear();
    usepath.clear();
    size.clear();
}

void FileList::Reserve(size_t files)
{
    names.reserve(files);
    for (FileTextMap* map : {&hash, &thisversion, &url, &usepath, &size})
        map->reserve(files);
}

void RemovalList::Clear()
{
    names.clear();
    usepath.clear();
}
