#include "FileList.h"

wxString LookUp(const FileTextMap& map, const wxString& name)
{
    const FileTextMap::const_iterator found = map.find(name);
    return found == map.end() ? wxString() : found->second;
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

void RemovalList::Clear()
{
    names.clear();
    usepath.clear();
}
