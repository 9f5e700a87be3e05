#ifndef RAVELTO_UPDATE_FILELIST_H
#define RAVELTO_UPDATE_FILELIST_H

#include <wx/string.h>

#include <unordered_map>
#include <vector>

typedef std::unordered_map<wxString, wxString> FileTextMap;

// The text stored under a name, or the empty text for a name the map lacks.
const wxString& LookUp(const FileTextMap& map, const wxString& name);

// The files of one version, or of the download plan, as the service lists
// them. The names keep the service's order and may repeat; the maps are
// keyed by the exact name and keep the first value stored for it.
struct FileList
{
    std::vector<wxString> names;
    FileTextMap hash;
    FileTextMap thisversion;
    FileTextMap url;
    FileTextMap usepath;
    FileTextMap size;

    void Clear();
    // Room for this many files, so that a large list is filled without
    // growing its maps again and again.
    void Reserve(size_t files);
};

// The installed files that the newest version no longer has.
struct RemovalList
{
    std::vector<wxString> names;
    FileTextMap usepath;

    void Clear();
};

#endif
